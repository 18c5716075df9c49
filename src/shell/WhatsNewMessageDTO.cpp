/*
 * Decodes the message JSON field by field through two readers: a missing or null key leaves its
 * field empty, and a key of the wrong type fails the whole decode. pageHtml wraps a message text
 * in a styled page unless the text looks like a page already.
 */
#include "shell/WhatsNewMessageDTO.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// False when the key holds something other than what the field can take.
bool readText(const QJsonObject& object, const char* key, std::optional<QString>& field)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A missing or null key leaves the field untouched and is not an error.
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    field = value.toString();
    return true;
}

bool readId(const QJsonObject& object, std::optional<qint64>& field)
{
    const QJsonValue value = object.value(QLatin1String("id"));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isDouble())
        return false;
    // The id must be an integral JSON number no larger than 2^53 in magnitude, the range in which
    // a double holds every integer: 12 gives 12, while 12.5 or the string "12" fail the decode.
    const double number = value.toDouble();
    if (number != std::trunc(number) || std::fabs(number) > 9007199254740992.0)
        return false;
    field = static_cast<qint64>(number);
    return true;
}

} // namespace

std::optional<WhatsNewMessageDTO> WhatsNewMessageDTO::fromJson(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A syntax error and valid JSON that is not an object, such as an array, both count as
    // undecodable.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    WhatsNewMessageDTO message;
    // Fields are read in the order id, title, text, and the first bad one ends the decode.
    if (!readId(object, message.id) || !readText(object, "title", message.title) ||
        !readText(object, "text", message.text))
        return std::nullopt;
    return message;
}

QString WhatsNewMessageDTO::pageHtml(const QString& text)
{
    // The check is a plain case-sensitive substring search, so the word "style" anywhere in a
    // text, even inside another word, passes the text through unwrapped.
    if (text.contains(QLatin1String("<body")) || text.contains(QLatin1String("style")))
        return text;
    return QStringLiteral(
               "<html>\n<head>\n    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
               "</head>\n<body style=\"font-family: Verdana, Arial, sans-serif; color: #3f3f3f; font-size: 17px; "
               "font-weight: normal; margin: 20 8 8 8px;\">\n") +
        text + QStringLiteral("\n</body>\n</html>");
}
