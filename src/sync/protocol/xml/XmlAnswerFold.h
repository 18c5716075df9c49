#pragma once
// The result element of a reply folded straight from the push parser's events (XmlEventStream)
// into what the tree reading makes of it (XMLParsing::parseXmlNodeName: XmlNodeDescriber, then
// XmlFolding), with neither libxml2's tree nor node descriptions in between: each element is
// folded by XmlFolding as it ends, its text joined as XmlNodeDescriber joins it.
//
// Comments and processing instructions are left out, as the tree leaves them out, each ending a
// text node there. CDATA sections are taken as the tree takes them: sections that follow one
// another with nothing between are one node, without a name, holding their text as it stands; it
// ends a text node, and is a child of its element like any other.
#include "sync/protocol/transport/ReplyBody.h"
#include "sync/protocol/xml/XmlEventStream.h"
#include "sync/protocol/xml/XmlFolding.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class XMLParsing;

class XmlAnswerFold : public XmlEventStream::Events {
public:
    struct Answer {
        ReplyEnvelope::Content content;
        std::optional<QVariant> value; // of a Result: as parser.parseXmlNodeName gives it
    };
    // Reads the reply once: its shape (ReplyEnvelope), and the answer folded with the parser's
    // folding and empty-node rule.
    static Answer read(const ReplyBody& reply, const QString& resultName, const XMLParsing& parser);

    XmlAnswerFold(XmlFolding folding, std::function<QString(const QString&)> decodeEntities);

    void startElement(int level, const char* localName) override;
    void endElement(int level) override;
    void text(int level, const char* text, int length) override;
    void remark(int) override;
    void cdata(int level, const char* text, int length) override;
    // What the result element folded to once it ended; none when it folds to nothing.
    const std::optional<QVariant>& result() const { return result_; }

private:
    // An open element: the result (level 0) and the elements inside it.
    struct Open {
        const QString* name = nullptr; // one of names_
        QString text;
        XmlFolding::Siblings children;
    };

    // The text read since the last element began or ended is one text node of the tree.
    void joinText();
    // The CDATA sections read since anything else came are one node of the tree.
    void endCdata();
    const QString* nameOf(const char* localName);

    XmlFolding folding_;
    std::function<QString(const QString&)> decodeEntities_;
    std::vector<Open> open_; // by level; kept, with their storage, for the next element of a level
    std::string text_;
    int textLevel_ = 0;
    std::string cdata_;
    int cdataLevel_ = -1; // of the CDATA node being read; -1 when none is
    XmlFolding::Siblings noChildren_;
    std::optional<QVariant> result_;
    // The parser interns names, so one QString per name; a node's storage keeps them in place.
    std::unordered_map<const void*, QString> names_;
};
