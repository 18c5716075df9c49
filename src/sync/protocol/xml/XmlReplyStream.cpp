#include "sync/protocol/xml/XmlReplyStream.h"

#include "sync/protocol/xml/EnvelopeWalk.h"
#include "sync/protocol/xml/XmlDocument.h"
#include "sync/protocol/xml/XmlNodeDescriber.h"

#include <QFile>

#include <libxml/xmlreader.h>

#include <climits>
#include <memory>

namespace {

struct ReadingErrors {
    bool failed = false;
    bool limit = false; // the first was one of the parser's limits passed (XmlDocument::isPastLimit)
};

// Any error the tree reading would count against the document (not well formed, a namespace
// error) makes the reply unreadable; warnings do not.
void noteError(void* errors, xmlErrorPtr error)
{
    auto& seen = *static_cast<ReadingErrors*>(errors);
    if (!error || error->level < XML_ERR_ERROR || seen.failed)
        return;
    seen.failed = true;
    seen.limit = XmlDocument::isPastLimit(*error);
}

bool isAsciiBlank(const xmlChar* text)
{
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    }
    return true;
}

// Compact: a short text lives inside its node, one allocation less per node; the nodes are only
// ever read here.
constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;

int readFile(void* file, char* buffer, int length)
{
    const qint64 read = static_cast<QFile*>(file)->read(buffer, length);
    return read < 0 ? -1 : int(read);
}

int closeFile(void*)
{
    return 0; // the caller's
}

// A reader of the body: over its bytes, or pulling from its file through `file`.
xmlTextReaderPtr openReader(const ReplyBody& body, QFile& file)
{
    if (body.fileName().isEmpty()) {
        const QByteArray& bytes = body.memory();
        if (bytes.size() > INT_MAX)
            return nullptr;
        return xmlReaderForMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr, kOptions);
    }
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return xmlReaderForIO(readFile, closeFile, &file, nullptr, nullptr, kOptions);
}

} // namespace

XmlReplyStream::XmlReplyStream(QString resultName, std::function<QString(const QString&)> decodeEntities)
    : resultName_(std::move(resultName))
    , decodeEntities_(std::move(decodeEntities))
{
}

ReplyEnvelope::Content XmlReplyStream::read(const ReplyBody& xml, const Child& child)
{
    resultText_.clear();
    if (xml.isEmpty() || xml.isBroken())
        return ReplyEnvelope::Content::Unreadable;
    XmlDocument::initialiseLibrary();
    QFile file(xml.fileName());
    std::unique_ptr<xmlTextReader, void (*)(xmlTextReaderPtr)> reader(openReader(xml, file), xmlFreeTextReader);
    if (!reader)
        return ReplyEnvelope::Content::Unreadable;
    ReadingErrors errors;
    xmlTextReaderSetStructuredErrorHandler(reader.get(), noteError, &errors);

    const QByteArray name = resultName_.toUtf8();
    EnvelopeWalk walk(name);
    bool inResult = false;
    qsizetype resultTextBytes = 0; // every piece of the result's own text
    int status = xmlTextReaderRead(reader.get());
    while (status == 1 && !errors.failed) {
        const int type = xmlTextReaderNodeType(reader.get());
        const int depth = xmlTextReaderDepth(reader.get());
        if (type == XML_READER_TYPE_DOCUMENT_TYPE)
            return ReplyEnvelope::Content::Unreadable;
        if (inResult && depth == 4) {
            // A whole child of the result: handed on, then freed by the reader.
            xmlNode* node = xmlTextReaderExpand(reader.get());
            if (!node)
                break;
            if (node->type == XML_ELEMENT_NODE) {
                walk.element(depth, node->ns ? node->ns->href : nullptr, node->name);
                walk.addNamed(ReplyEnvelope::elementsNamed(node, name));
            }
            if (node->type != XML_TEXT_NODE || !node->content || !*node->content)
                child(node);
            else if (XmlNodeDescriber::isOversizedText(resultTextBytes += qsizetype(xmlStrlen(node->content))))
                return ReplyEnvelope::Content::Oversized;
            else if (!isAsciiBlank(node->content)) // a blank adds nothing, trimmed
                XmlNodeDescriber::joinText(resultText_,
                                           QString::fromUtf8(reinterpret_cast<const char*>(node->content)));
            status = xmlTextReaderNext(reader.get());
            continue;
        }
        if (type == XML_READER_TYPE_END_ELEMENT && depth == 3)
            inResult = false;
        if (type == XML_READER_TYPE_ELEMENT &&
            walk.element(depth, xmlTextReaderConstNamespaceUri(reader.get()),
                         xmlTextReaderConstLocalName(reader.get())))
            inResult = !xmlTextReaderIsEmptyElement(reader.get());
        status = xmlTextReaderRead(reader.get());
    }
    if (status != 0 || errors.failed) {
        // Past a limit inside the result, it is the service's answer that is too large to read.
        return inResult && errors.limit ? ReplyEnvelope::Content::Oversized : ReplyEnvelope::Content::Unreadable;
    }
    XmlNodeDescriber::decodeJoinedText(resultText_, decodeEntities_);
    return walk.content();
}
