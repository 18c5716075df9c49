// libFuzzer entry for the reply parser: every input is read the way a SOAP provider reads a
// reply (fault lookup, then the answer element, once keeping and once freeing the document, and
// folded from the push parser's events), with the streaming reader as a large record list is read (checked in batches, and collected),
// and additionally with an XPath taken from the input's first line. Any crash, leak or
// undefined behaviour is a finding.
#include "sync/protocol/SOAPRequestDataProvider.h"
#include "sync/protocol/records/RecordListStream.h"
#include "sync/protocol/xml/XMLParsing.h"
#include "sync/protocol/xml/XmlAnswerFold.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

XMLParsing soapParser(quint64 freeLimit, bool admitEmpty)
{
    XMLParsing parser;
    parser.setMappingKeyNameValueName(QStringLiteral("key"), QStringLiteral("value"));
    parser.registerNameSpaceUri(QStringLiteral("SOAP-ENV"),
                                QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/"));
    parser.setFreeMemoryUpLimit(freeLimit);
    parser.setIsAdmitEmptyNodes(admitEmpty);
    return parser;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray reply = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    XMLParsing keeping = soapParser(0, false);
    keeping.parseXmlNodeName(reply, QStringLiteral("SOAP-ENV:Fault"));
    keeping.parseXmlNodeName(reply, QStringLiteral("getRecordListReturn"));
    XmlAnswerFold::read(reply, QStringLiteral("getRecordListReturn"), keeping);
    const RecordListStream stream(QStringLiteral("getRecordListReturn"), SOAPRequestDataProvider::GetRecordList,
                                  keeping.folding());
    stream.read(reply, [](RecordListStream::Batch&) { return true; });
    stream.collect(reply, keeping);
    XMLParsing freeing = soapParser(1, true);
    freeing.parseXmlNodeName(reply, QStringLiteral("item"));

    const qsizetype lineEnd = reply.indexOf('\n');
    if (lineEnd > 0 && lineEnd < 200)
        freeing.parseXmlXPathExpression(reply.mid(lineEnd + 1), QString::fromUtf8(reply.left(lineEnd)));
    return 0;
}
