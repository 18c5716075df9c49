/*
 * Builds the parts of a comment mail and joins recipients, subject and body into one
 * percent-encoded "mailto:" link.
 */
#include "shell/QXLMail.h"

QString QXLMail::supportAddress()
{
    return QStringLiteral("support@ledgerwick.example");
}

QString QXLMail::subject(const QString& applicationVersion)
{
    return QStringLiteral("Comment to developers, Ledgerwick, version - %1").arg(applicationVersion);
}

QString QXLMail::body(const Device& device, const QString& comment)
{
    return QStringLiteral("OS:%1. Device:%2 Code version:%3 Build:%4 \nMessage: \n%5")
        .arg(device.systemVersion, device.model, device.applicationVersion, device.build, comment);
}

QStringList QXLMail::recipients(const QString& recipients)
{
    // Only ", " separates: "a@x, b@y" gives two entries, "a@x,b@y" stays one, and empty pieces are
    // dropped.
    return recipients.split(QStringLiteral(", "), Qt::SkipEmptyParts);
}

QUrl QXLMail::mailtoUrl(const QString& recipients, const QString& subject, const QString& body)
{
    // Whatever ends the comment's lines, the mail's end in CRLF.
    QString lines = body;
    // Turning every ending into "\n" first keeps an existing CRLF from becoming "\r\r\n": "a\r\nb"
    // becomes "a\nb" and then "a\r\nb".
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QByteArray link = "mailto:";
    // An address keeps its "@" and the "," between addresses; everything else reserved is escaped.
    link += QUrl::toPercentEncoding(recipients, "@,");
    link += "?subject=" + QUrl::toPercentEncoding(subject);
    link += "&body=" + QUrl::toPercentEncoding(lines);
    // In strict mode the already encoded text is parsed as it is and not corrected.
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}
