#pragma once
// One SOAP call as the service reads it: the method, the credentials and the parameter
// elements as a small tree, with readers for the parameter shapes the application sends
// (plain values, id lists, Apache maps, lists of maps, lists of strings).
#include "service/ObjectKind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct SoapNode {
    QString name;         // as written, prefix included when the element has one
    QString text;         // character content of a leaf; empty for elements with children
    bool nil = false;     // xsi:nil="true"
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
    QString method;
    QString apiId;
    QString login;
    QString password;
    std::vector<SoapNode> params;   // the method's children after the credentials

    const SoapNode* param(const QString& name) const;
    QString text(const QString& name) const;
    // The ids of "idList"; nullopt when the request has none (the whole list is wanted).
    // Items that are not numbers are skipped.
    std::optional<QList<qint64>> idList() const;
};
