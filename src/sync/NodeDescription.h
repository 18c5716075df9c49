#pragma once
// The intermediate form of one reply node between the XML document and the folded result:
// its local name ("text" for a text node, empty when it has none), its text, and the
// descriptions of its children in document order.
#include <QString>

#include <vector>

struct NodeDescription {
    QString name;
    QString content;
    std::vector<NodeDescription> children;
};
