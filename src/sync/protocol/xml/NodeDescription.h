#pragma once
// The intermediate form of one reply node between the XML document and the folded result:
// its local name ("text" for a text node, empty when it has none), its text, and the
// descriptions of its children in document order. A large reply has its top-level nodes folded
// as soon as they are described: the folded value (none when it folds to nothing) then stands
// in for content and children, which are gone.
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

struct NodeDescription {
    QString name;
    QString content;
    std::vector<NodeDescription> children;
    bool isFolded = false;
    std::optional<QVariant> foldedValue;
};
