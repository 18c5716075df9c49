#include "sync/registration/XMLParser.h"

#include "sync/registration/XPathQuery.h"

namespace {

// The Fault's children: "faultcode" gives the code text, every other child the fault text (so
// the last one wins, a detail after the fault string included).
QVariantMap faultAnswer(const QVariantMap& fault)
{
    QString code;
    QString text;
    for (const QVariant& child : fault.value(QStringLiteral("nodeChildArray")).toList()) {
        const QVariantMap node = child.toMap();
        const QString content = node.value(QStringLiteral("nodeContent")).toString();
        if (node.value(QStringLiteral("nodeName")).toString() == QLatin1String("faultcode"))
            code = content;
        else
            text = content;
    }
    return {{QStringLiteral("result"), QStringLiteral("fail")},
            {QStringLiteral("error"), text},
            {QStringLiteral("errorCode"), code}};
}

QVariantMap unreadableAnswer(const QByteArray& data)
{
    // "/n" is a slash and an n, as the service's tools have always logged it.
    return {{QStringLiteral("result"), QStringLiteral("fail")},
            {QStringLiteral("error"),
             QStringLiteral("Error of parcing XML response: /n/n<%1>").arg(QString::fromLatin1(data.toHex()))},
            {QStringLiteral("errorCode"), QStringLiteral("3")}};
}

} // namespace

QVariantMap XMLParser::parseDataOfType(const QByteArray& data, const QString& type)
{
    if (type == QLatin1String(requestUserRegister))
        return parseForUserRegister(data);
    return unreadableAnswer(data);
}

QVariantMap XMLParser::parseForUserRegister(const QByteArray& data)
{
    // A default namespace would hide the element from a query without prefixes.
    QString text = QString::fromUtf8(data);
    const QByteArray renamed = text.replace(QLatin1String("xmlns="), QLatin1String("xmlns:ree=")).toUtf8();
    if (const auto found = queryXMLData(renamed, QStringLiteral("//userRegisterReturn")); found && !found->isEmpty()) {
        return {{QStringLiteral("result"), QStringLiteral("success")},
                {QStringLiteral("pass"), found->first().toMap().value(QStringLiteral("nodeContent")).toString()}};
    }
    const QByteArray unprefixed = QString::fromUtf8(data).remove(QLatin1String("SOAP-ENV:")).toUtf8();
    if (const auto faults = queryXMLData(unprefixed, QStringLiteral("//Fault")); faults && !faults->isEmpty())
        return faultAnswer(faults->first().toMap());
    return unreadableAnswer(renamed);
}
