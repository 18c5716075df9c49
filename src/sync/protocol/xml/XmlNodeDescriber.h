#pragma once
// Describes libxml2 nodes as NodeDescription trees: element names without prefix, text joined
// into the parent (each text node trimmed, the whole decoded a second time), attributes, comments
// and processing instructions left out. An element whose text, all its text nodes together, is
// longer than the reading allows one text makes the description oversized: the reply cannot be
// read. In the freeing mode each child is unlinked and freed as soon as it has been described, so
// a large reply and its description are never both held in full; a hook may then also fold each
// child of a described top-level node at once.
#include "sync/protocol/xml/NodeDescription.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

struct _xmlNode;

class XmlNodeDescriber {
public:
    XmlNodeDescriber(std::function<QString(const QString&)> decodeEntities, bool freeAsYouGo);

    // Nothing for a text node that was folded into its parent, and for node kinds that carry
    // no element data (comments and processing instructions among them).
    std::optional<NodeDescription> describe(_xmlNode* node, NodeDescription* parent);
    // Joins the text of one text node into its element's text, as every reading of a reply joins
    // it: trimmed and appended, so that an element's text in any number of pieces costs its length.
    static void joinText(QString& elementText, QStringView text);
    // Once all of an element's text is joined: the whole decoded a second time, once, when it
    // holds an entity (one split across pieces included).
    static void decodeJoinedText(QString& elementText, const std::function<QString(const QString&)>& decodeEntities);
    // A text was too long: what was described is not the reply's, and nothing more is described.
    bool isOversized() const { return oversized_; }
    // Whether an element's text, `bytes` so far, is longer than one text may be.
    static bool isOversizedText(qsizetype bytes);
    // Called with each described child of a top-level node (one described without a parent).
    void setTopLevelChildHook(std::function<void(NodeDescription&)> hook) { topLevelChildHook_ = std::move(hook); }

private:
    QString nameOf(_xmlNode* node);

    std::function<QString(const QString&)> decodeEntities_;
    bool freeAsYouGo_;
    std::function<void(NodeDescription&)> topLevelChildHook_;
    bool oversized_ = false;
    QHash<const void*, QString> names_; // libxml2 interns names, so one QString per name
};
