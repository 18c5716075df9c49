#pragma once
// The service's message to its users, decoded from its JSON answer: every field optional, a
// missing key (or null) is no error, but a key of the wrong type or a body that is not a JSON
// object makes the whole answer undecodable.
#include <QByteArray>
#include <QString>

#include <optional>

struct WhatsNewMessageDTO {
    std::optional<qint64> id;
    std::optional<QString> title;
    std::optional<QString> text;

    static std::optional<WhatsNewMessageDTO> fromJson(const QByteArray& body);
    // The page to show for a text: a text that holds "<body" or "style" is taken as a page of
    // its own; any other is set inside the plain page of the message sheet.
    static QString pageHtml(const QString& text);
};
