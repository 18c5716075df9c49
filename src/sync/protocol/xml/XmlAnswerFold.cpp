#include "sync/protocol/xml/XmlAnswerFold.h"

#include "sync/protocol/ProtocolEnvironment.h"
#include "sync/protocol/xml/Utf8Text.h"
#include "sync/protocol/xml/XMLParsing.h"
#include "sync/protocol/xml/XmlNodeDescriber.h"

#include <algorithm>

XmlAnswerFold::Answer XmlAnswerFold::read(const ReplyBody& reply, const QString& resultName, const XMLParsing& parser)
{
    XmlAnswerFold fold(parser.folding(), ProtocolEnvironment::current().replaceHTMLCodes);
    const ReplyEnvelope::Content content = XmlEventStream(resultName.toUtf8(), fold).read(reply);
    if (content != ReplyEnvelope::Content::Result)
        return {content, std::nullopt};
    // The result, already folded, goes through what follows the folding of the tree's match.
    std::vector<NodeDescription> matches(1);
    matches.front().name = resultName;
    matches.front().isFolded = true;
    matches.front().foldedValue = fold.result();
    return {content, parser.parseDescribedNodeName(matches)};
}

XmlAnswerFold::XmlAnswerFold(XmlFolding folding, std::function<QString(const QString&)> decodeEntities)
    : folding_(std::move(folding))
    , decodeEntities_(std::move(decodeEntities))
    , open_(1) // the result's start is not an event: it is open from the first
{
}

const QString* XmlAnswerFold::nameOf(const char* localName)
{
    auto it = names_.find(localName);
    if (it == names_.end())
        it = names_.emplace(localName, Utf8Text::toString(localName)).first;
    return &it->second;
}

void XmlAnswerFold::joinText()
{
    if (text_.empty())
        return;
    // Blanks between elements (pretty printing) add nothing, trimmed, and are not made a text.
    const bool blank =
        std::all_of(text_.begin(), text_.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
    if (!blank)
        XmlNodeDescriber::joinText(open_[size_t(textLevel_)].text,
                                   Utf8Text::toString(text_.data(), qsizetype(text_.size())));
    text_.clear();
}

void XmlAnswerFold::endCdata()
{
    if (cdataLevel_ < 0)
        return;
    // No name, its text untrimmed and not decoded, as the tree describes a CDATA node.
    folding_.foldInto(open_[size_t(cdataLevel_)].children, QString(),
                      Utf8Text::toString(cdata_.data(), qsizetype(cdata_.size())), noChildren_);
    cdata_.clear();
    cdataLevel_ = -1;
}

void XmlAnswerFold::startElement(int level, const char* localName)
{
    endCdata();
    joinText();
    if (open_.size() <= size_t(level))
        open_.resize(size_t(level) + 1);
    open_[size_t(level)].name = nameOf(localName);
}

void XmlAnswerFold::endElement(int level)
{
    endCdata();
    joinText();
    Open& element = open_[size_t(level)];
    XmlNodeDescriber::decodeJoinedText(element.text, decodeEntities_);
    if (level == 0)
        result_ = folding_.foldNode(element.text, element.children);
    else
        folding_.foldInto(open_[size_t(level) - 1].children, *element.name, element.text, element.children);
    element.text.clear();
}

void XmlAnswerFold::remark(int)
{
    endCdata();
    joinText(); // the text before it is a text node of its own
}

void XmlAnswerFold::cdata(int level, const char* text, int length)
{
    joinText(); // the text before it is a text node of its own
    if (cdataLevel_ != level)
        endCdata();
    cdataLevel_ = level;
    cdata_.append(text, size_t(length));
}

void XmlAnswerFold::text(int level, const char* text, int length)
{
    endCdata();
    textLevel_ = level;
    text_.append(text, size_t(length));
}
