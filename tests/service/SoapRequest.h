#pragma once
// One SOAP call as the service reads it: the method and its child elements (the credentials
// first) as a small tree that keeps the encoding's type attributes, with readers for the
// parameter shapes the application sends (plain values, id lists, Apache maps, lists of maps,
// lists of strings).
#include "service/ObjectKind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct SoapNode {
    QString name; // as written, prefix included when the element has one
    QString text; // character content of a leaf; empty for elements with children
    bool nil = false; // xsi:nil="true"
    // xsi:type and SOAP-ENC:arrayType with their prefixes resolved ("{namespace}local", the
    // array's "[count]" kept); as written when a prefix is not declared; empty when absent.
    QString type;
    QString arrayType;
    std::vector<SoapNode> children;

    const SoapNode* child(const QString& childName) const;
    // An Apache map: items of key/value pairs; nil values are left out, as the application
    // reads an empty value as a missing key.
    FieldMap toMap() const;
    // A SOAP array of maps ("item" elements holding map items).
    std::vector<FieldMap> toListOfMaps() const;
    // A SOAP array of texts.
    QStringList toStrings() const;
};

struct SoapRequest {
    QString method; // local name of the method element
    QString methodNamespace; // empty when the element's prefix is not declared
    std::vector<SoapNode> params; // the method's children in order, the credentials included

    const SoapNode* param(const QString& name) const;
    QString text(const QString& name) const;
    QString apiId() const { return text(QStringLiteral("apiId")); }
    QString login() const { return text(QStringLiteral("login")); }
    QString password() const { return text(QStringLiteral("pass")); }
    // The ids of "idList"; nullopt when the request has none (the whole list is wanted).
    // Items that are not numbers are skipped.
    std::optional<QList<qint64>> idList() const;
};
