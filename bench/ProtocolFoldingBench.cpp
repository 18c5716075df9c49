// Folding a getRecordList reply of 100,000 records the way a provider reads it (the envelope's
// shape, the answer element in the freeing mode, then the check of every field), next to
// `xmllint --stream --noout` reading the same file in the same run. Prints the one line bench/run
// collects.
#include "sync/RecordListReply.h"
#include "sync/protocol/ReplyEnvelope.h"
#include "sync/protocol/ReplyValidator.h"
#include "sync/protocol/SOAPRequestDataProvider.h"
#include "sync/protocol/XMLParsing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryFile>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int kRecords = 100000;

double foldSeconds(const QByteArray& reply, qsizetype& records)
{
    QElapsedTimer timer;
    timer.start();
    XMLParsing parser;
    parser.setMappingKeyNameValueName(QStringLiteral("key"), QStringLiteral("value"));
    parser.registerNameSpaceUri(QStringLiteral("SOAP-ENV"), QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/"));
    std::optional<XmlDocument> document = XmlDocument::read(reply);
    if (!document)
        return -1;
    if (ReplyEnvelope::contentOf(*document, QStringLiteral("getRecordListReturn")) != ReplyEnvelope::Content::Result)
        return -1;
    parser.setFreeMemoryUpLimit(7000000);
    const auto result = parser.parseXmlNodeName(*document, QStringLiteral("getRecordListReturn"));
    if (!result || ReplyValidator::problemIn(SOAPRequestDataProvider::GetRecordList, *result))
        return -1;
    records = result->toMap().size();
    return timer.nsecsElapsed() / 1e9;
}

double xmllintSeconds(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--stream"), QStringLiteral("--noout"), path});
    if (!xmllint.waitForFinished(-1) || xmllint.exitStatus() != QProcess::NormalExit || xmllint.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray reply = recordListReply(kRecords);
    QTemporaryFile file;
    if (!file.open() || file.write(reply) != reply.size() || !file.flush()) {
        std::fprintf(stderr, "protocol_folding: cannot write the reply file\n");
        return 1;
    }
    const double reference = xmllintSeconds(file.fileName());
    qsizetype records = 0;
    const double ours = foldSeconds(reply, records);
    if (records != kRecords || reference <= 0) {
        std::fprintf(stderr, "protocol_folding: folded %lld records (want %d), xmllint %s\n",
                     static_cast<long long>(records), kRecords, reference > 0 ? "ok" : "failed");
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "protocol_folding: reply of %lld bytes\n", static_cast<long long>(reply.size()));
    std::printf("protocol_folding: ours %.3f s, reference %.3f s, ratio %.2f, peak RSS %ld MB\n", ours, reference,
                ours / reference, usage.ru_maxrss / 1024);
    return 0;
}
