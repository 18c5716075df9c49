// Folding a getRecordList reply of 100 MB the way a provider reads a large one for the engine
// (the streaming reader, from the file the reply was taken into: the envelope's shape, each record
// folded and its fields checked, handed on in batches), next to `xmllint --stream --noout` reading
// the same file in the same run. Each side runs five times, turn about, and its fastest run
// counts; both run on one processor, the one the program started on.
// Prints the one line bench/run collects.
#include "BenchSupport.h"
#include "sync/RecordListReply.h"
#include "sync/protocol/SOAPRequestDataProvider.h"
#include "sync/protocol/records/RecordListStream.h"
#include "sync/protocol/transport/ReplyBody.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int kRecords = 100000; // a reply of about 100 MB
constexpr int kRuns = 5;

double foldSeconds(const ReplyBody& reply, qsizetype& records)
{
    QElapsedTimer timer;
    timer.start();
    const RecordListStream stream(QStringLiteral("getRecordListReturn"), SOAPRequestDataProvider::GetRecordList,
                                  XmlFolding(QStringLiteral("key"), QStringLiteral("value"), QStringLiteral("item")));
    const RecordListStream::Verdict verdict = stream.read(reply, [&](RecordListStream::Batch& batch) {
        records += qsizetype(batch.size());
        return true;
    });
    if (verdict.outcome != RecordListStream::Outcome::Read)
        return -1;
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
    ReplyBody reply;
    reply.setFileAbove(0);
    if (!reply.append(recordListReply(kRecords)) || !reply.finish()) {
        std::fprintf(stderr, "protocol_folding: cannot write the reply file\n");
        return 1;
    }
    benchRestartPeakRss(); // the reply was made here, the service's work
    benchStayOnThisProcessor();
    double reference = 0;
    double ours = 0;
    qsizetype records = 0;
    bool xmllintFailed = false;
    bool failed = false; // either side: the runs stop
    benchTurnAbout(
        kRuns,
        [&] {
            if (failed)
                return;
            records = 0;
            const double seconds = foldSeconds(reply, records);
            if (seconds <= 0)
                records = 0; // the reading failed: said below as no records folded
            failed = records != kRecords;
            benchKeepFastest(ours, seconds);
        },
        [&] {
            if (failed)
                return;
            const double seconds = xmllintSeconds(reply.fileName());
            xmllintFailed = failed = seconds <= 0;
            benchKeepFastest(reference, seconds);
        });
    if (failed) {
        std::fprintf(stderr, "protocol_folding: folded %lld records (want %d), xmllint %s\n",
                     static_cast<long long>(records), kRecords, xmllintFailed ? "failed" : "ok");
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "protocol_folding: reply of %lld bytes\n", static_cast<long long>(reply.size()));
    std::printf("protocol_folding: ours %.3f s, reference %.3f s, ratio %.2f, peak RSS %ld MB\n", ours, reference,
                ours / reference, usage.ru_maxrss / 1024);
    return 0;
}
