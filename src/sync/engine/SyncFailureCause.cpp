#include "sync/engine/SyncFailureCause.h"

#include "platform/Localization.h"
#include "sync/protocol/transport/NetworkErrorCode.h"

#include <QUrl>

#include <array>

namespace {

struct Cause {
    qint64 code;
    const char* key; // its %1 is the server's host and port
};

constexpr std::array<Cause, 7> networkCauses{{
    {-1004, "NoServiceAnswers"},
    {-1003, "UnknownServerHost"},
    {-1001, "ServerTimedOut"},
    {-1005, "ConnectionDropped"},
    {-1200, "SecureConnectionRefused"},
    {NetworkErrorCode::kBadURL, "BadServiceAddress"},
    {-1011, "NotTheService"},
}};

constexpr const char* genericKey = "NetworkFailure";

bool isServiceFault(const RequestError& error)
{
    return error.userInfo.contains(QStringLiteral("faultcode")) ||
        error.userInfo.contains(QStringLiteral("faultstring"));
}

bool isHttpStatus(qint64 code)
{
    return code >= 100 && code <= 599;
}

QString serverOf(const QString& address)
{
    const QUrl url(address);
    if (url.host().isEmpty())
        return address;
    return url.port() < 0 ? url.host() : QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
}

// The code of an answer that could not be used is the time-out's; its text tells them apart.
bool isUnusableAnswer(const RequestError& error)
{
    return error.localizedDescription == Localized(QStringLiteral("Invalid response data format"));
}

// A SOAP answer of the service with something in it that could not be read: the address is right,
// so the user is told which field, where one is known, rather than to check the address.
bool isRefusedAnswer(const RequestError& error)
{
    return isUnusableAnswer(error) && error.userInfo.contains(RequestErrorKey::failureReason);
}

QString refusedAnswerText(const RequestError& error)
{
    const QString server = serverOf(error.domain);
    const QString field = error.userInfo.value(RequestErrorKey::unreadableField).toString();
    return field.isEmpty() ? Localized(QStringLiteral("UnreadableAnswer")).arg(server)
                           : Localized(QStringLiteral("UnreadableAnswerField")).arg(server, field);
}

const char* keyFor(const RequestError& error)
{
    if (isUnusableAnswer(error))
        return "NotTheService";
    if (isHttpStatus(error.code))
        return "NotTheService";
    for (const Cause& cause : networkCauses) {
        if (cause.code == error.code)
            return cause.key;
    }
    return genericKey;
}

// What follows the cause in brackets: an HTTP error's status (its body is a page, not words),
// or the network's own words when no cause of ours fits; they are not in the user's language,
// so a cause that says it all goes without them.
QString detailOf(const RequestError& error, const char* key)
{
    if (isHttpStatus(error.code))
        return QStringLiteral("HTTP %1").arg(error.code);
    if (qstrcmp(key, genericKey) != 0)
        return {};
    return error.localizedDescription.section(QLatin1Char('\n'), 0, 0).trimmed().left(200);
}

} // namespace

QString SyncFailureCause::describe(const StoreError& error)
{
    // SQLite's primary result codes, whatever extended code came with them.
    switch (error.code & 0xff) {
    case 13: // SQLITE_FULL
        return Localized(QStringLiteral("StoreFull"));
    case 10: // SQLITE_IOERR
        return Localized(QStringLiteral("StoreNotWritten"));
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return Localized(QStringLiteral("StoreBusy"));
    default:
        return Localized(QStringLiteral("StoreNotSaved")).arg(error.message);
    }
}

QString SyncFailureCause::describe(const RequestError& error)
{
    if (isServiceFault(error) || (error.code > 0 && !isHttpStatus(error.code)))
        return {};
    if (isRefusedAnswer(error))
        return refusedAnswerText(error);
    const char* key = keyFor(error);
    QString text = Localized(QLatin1String(key)).arg(serverOf(error.domain));
    if (const QString words = detailOf(error, key); !words.isEmpty())
        text += QStringLiteral(" (%1)").arg(words);
    return text;
}
