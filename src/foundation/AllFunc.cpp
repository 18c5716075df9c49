#include "foundation/AllFunc.h"

#include "foundation/AlertHelper.h"
#include "foundation/NumericText.h"
#include "platform/MainQueue.h"

#include <utility>

namespace {

const QLatin1Char ampersand('&');

struct Replacement {
    const char* from;
    const char* to;
};

// Order matters: "&" first, so the entities made afterwards are not escaped again.
constexpr Replacement escapes[] = {
    {"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}, {"'", "\\&#039;"}, {"\"", "&quot;"},
};

// How the service sends back the apostrophes and quotes that insertHTMLCodes sent.
constexpr Replacement backslashForms[] = {
    {"\\&amp;#039;", "'"},
    {"\\&#039;", "'"},
    {"\\&amp;quot;", "\""},
    {"\\&quot;", "\""},
};

constexpr Replacement namedEntities[] = {
    {"amp", "&"}, {"quot", "\""}, {"gt", ">"}, {"lt", "<"}, {"laquo", "«"}, {"raquo", "»"},
};

template <std::size_t N> QString replaceAll(QString text, const Replacement (&table)[N])
{
    for (const auto& [from, to] : table)
        text.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    return text;
}

QString decodeEntity(const QString& name)
{
    if (name.startsWith(QLatin1Char('#'))) {
        const qint32 number = NumericText::intValue(QStringView(name).mid(1));
        if (number != 0)
            return QString(QChar(static_cast<char16_t>(number))); // one UTF-16 unit, modulo 65536
    } else {
        for (const auto& [entity, character] : namedEntities) {
            if (name == QLatin1String(entity))
                return QString::fromUtf8(character);
        }
    }
    return ampersand + name + QLatin1Char(';');
}

QString decodeOnce(const QString& text)
{
    const QString source = replaceAll(text, backslashForms);
    QString result;
    qsizetype position = 0;
    for (qsizetype amp = source.indexOf(ampersand); amp >= 0; amp = source.indexOf(ampersand, position)) {
        result += QStringView(source).mid(position, amp - position);
        position = amp;
        const qsizetype semicolon = source.indexOf(QLatin1Char(';'), amp);
        if (semicolon < 0)
            break;
        const QString name = source.mid(amp + 1, semicolon - amp - 1);
        if (name.contains(ampersand)) {
            // Not an entity: keep this "&" and carry on at the inner one.
            result += ampersand;
            position = amp + 1;
            continue;
        }
        result += name.isEmpty() ? QStringLiteral("&;") : decodeEntity(name);
        position = semicolon + 1;
    }
    result += QStringView(source).mid(position);
    return result;
}

} // namespace

QString AllFunc::insertHTMLCodes(const QString& text)
{
    if (text.isNull())
        return QLatin1String("");
    return replaceAll(text, escapes);
}

QString AllFunc::replaceHTMLCodes(const QString& text)
{
    if (text.isNull())
        return QLatin1String("");
    // Every pass that changes the text makes it shorter, so this ends.
    QString current = text;
    for (;;) {
        QString decoded = decodeOnce(current);
        if (!decoded.contains(ampersand) || decoded == current)
            return decoded;
        current = std::move(decoded);
    }
}

QString AllFunc::trimSpaces(const QString& text)
{
    if (text.isNull())
        return QLatin1String("");
    return text.trimmed();
}

std::shared_ptr<AllFunc::WaitingAlert> AllFunc::showWaitingAlertWithTitleMessage(const QString& title,
                                                                                 const QString& message)
{
    auto alert = std::make_shared<WaitingAlert>();
    AlertRequest request;
    request.title = title;
    request.message = message;
    AlertHelper::present(request, [alert](AlertPresenter::AlertId id) { alert->id = id; });
    return alert;
}

void AllFunc::hideWaitingAlertCompletion(const std::shared_ptr<WaitingAlert>& alert, std::function<void()> completion)
{
    const auto finish = [completion = std::move(completion)] {
        if (completion)
            completion();
    };
    if (!alert) {
        finish();
        return;
    }
    // Queued behind the presentation, so the id is known by the time this runs.
    MainQueue::async([alert, finish] {
        AlertPresenter* presenter = AlertPresenter::shared();
        if (presenter && alert->id)
            presenter->dismiss(*std::exchange(alert->id, std::nullopt), finish);
        else
            finish();
    });
}
