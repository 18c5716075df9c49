#pragma once
// Folds node descriptions into plain values: a text for a leaf, a dictionary for named
// children, an array for repeated names and "item" elements, and a dictionary again for lists
// of key/value items. A null value is an invalid QVariant; "nothing" is an empty optional.
#include "sync/protocol/xml/NodeDescription.h"

#include <QString>
#include <QVariant>

#include <optional>

class XmlFolding {
public:
    static const QString kNoNodeName;

    XmlFolding(QString keyName, QString valueName, QString arrayItemSign);

    const QString& keyName() const { return keyName_; }
    const QString& valueName() const { return valueName_; }
    const QString& arrayItemSign() const { return arrayItemSign_; }

    // Folds a list of sibling descriptions; the list is consumed as it goes.
    QVariant parseNodeArray(std::vector<NodeDescription>& nodes) const;
    // Folds one description: its text, its folded children, both, or nothing.
    std::optional<QVariant> parseNodeDict(NodeDescription& node) const;

    // Removes null values in place; containers that become empty turn null themselves.
    // Returns whether anything is left.
    static bool pruneNulls(QVariant& value);

private:
    std::optional<QVariantMap> mapped(const QVariantList& items) const;

    QString keyName_;
    QString valueName_;
    QString arrayItemSign_;
};
