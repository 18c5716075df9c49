#pragma once
// A comment to the developers as an e-mail: the subject and the body with the system, the device
// and the application's version, and the "mailto:" link the system's mail program opens. A mail
// link carries plain text, so the body breaks its lines as lines (CRLF in the link, as mail
// links require) and holds the comment as typed. The subject and the body are percent-encoded
// each on its own, every reserved character included, so "&", "=", "+", "#" or a line break in a
// comment stay inside the body instead of cutting it or adding header fields.
#include <QString>
#include <QStringList>
#include <QUrl>

class QXLMail {
public:
    struct Device {
        QString systemVersion;
        QString model;
        QString applicationVersion;
        QString build;
    };

    // Where the comments go.
    static QString supportAddress();
    static QString subject(const QString& applicationVersion);
    // Lines end in "\n"; the link turns each into CRLF.
    static QString body(const Device& device, const QString& comment);
    // The recipients string split at ", ".
    static QStringList recipients(const QString& recipients);
    static QUrl mailtoUrl(const QString& recipients, const QString& subject, const QString& body);
};
