#pragma once
// Folds nodes into plain values: a text for a leaf, a dictionary for named children, an array
// for repeated names and "item" elements, and a dictionary again for lists of key/value items. A
// null value is an invalid QVariant; "nothing" is an empty optional. The nodes come as node
// descriptions, or one by one as they end, each with its children gathered in a Siblings list
// (XmlAnswerFold, reading the parser's events).
#include "sync/protocol/xml/NodeDescription.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

class XmlFolding {
public:
    static const QString kNoNodeName;

    // The folded children of one node in document order, gathered for foldNode and foldInto.
    class Siblings {
    public:
        // A child without a name is kept under kNoNodeName. Null children of one name in a row
        // are kept as one entry with their number: a value in a million pieces split by empty
        // CDATA sections is then not a million entries.
        void add(const QString& name, QVariant value);
        bool isEmpty() const { return children_.empty(); }
        void reserve(size_t children) { children_.reserve(children); }

    private:
        friend class XmlFolding;
        struct Child {
            QString name;
            QVariant value;
            // A key/value item is kept as its key text and value until its parent is folded: a
            // list of them folds to one dictionary, and only otherwise is each made a dictionary.
            QString key;
            bool isPair = false;
            qsizetype times = 1; // more than once only for a null value
        };
        std::vector<Child> children_;
    };

    XmlFolding(QString keyName, QString valueName, QString arrayItemSign);

    const QString& keyName() const { return keyName_; }
    const QString& valueName() const { return valueName_; }
    const QString& arrayItemSign() const { return arrayItemSign_; }

    // Folds a list of sibling descriptions; the list is consumed as it goes.
    QVariant parseNodeArray(std::vector<NodeDescription>& nodes) const;
    // Folds one description: its text, its folded children, both, or nothing.
    std::optional<QVariant> parseNodeDict(NodeDescription& node) const;

    // What a node folds to from its text and its children, whoever gathered them. The children
    // are taken: the list is left empty, its storage kept for the next node.
    std::optional<QVariant> foldNode(const QString& content, Siblings& children) const;
    // The same, added to the children of its parent under its name.
    void foldInto(Siblings& parent, const QString& name, const QString& content, Siblings& children) const;

    // Removes null values in place; containers that become empty turn null themselves.
    // Returns whether anything is left.
    static bool pruneNulls(QVariant& value);
    // The same inside each item of a list or dictionary, where an item left with nothing stays,
    // as an empty dictionary, for the caller to judge.
    static void pruneNullsInItems(QVariant& value);

private:
    std::optional<QVariantMap> mapped(const QVariantList& items) const;
    // The children of the descriptions, folded, added to `into`; the descriptions are consumed.
    void gather(std::vector<NodeDescription>& nodes, Siblings& into) const;
    QVariant fold(Siblings& siblings) const;
    // A list of key/value items only, folded into one dictionary; none when a key is repeated.
    std::optional<QVariantMap> mappedPairs(std::vector<Siblings::Child>::const_iterator first,
                                           std::vector<Siblings::Child>::const_iterator last) const;
    QVariant valueOf(Siblings::Child&& child) const;

    QString keyName_;
    QString valueName_;
    QString arrayItemSign_;
};
