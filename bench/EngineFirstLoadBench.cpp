// Benchmark: the engine's login and first full load of a family with 100,000 records from the
// stand-in service (in a process of its own), beside the reference: the same getRecordList call
// made with a plain HTTP client and its reply read by xmllint --stream, in the same run.
// Usage: bench_engine_first_load [RECORDS]
// Prints one line: "engine_first_load: ours X s, reference Y s, ratio Z, peak RSS N MB".
#include "BenchSupport.h"
#include "EngineBenchData.h"
#include "EngineBenchService.h"

#include "foundation/GlobalState.h"
#include "store/entities/Record.h"
#include "sync/protocol/RequestBuilder.h"
#include "sync/engine/SyncBase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int defaultRecords = 100000;

double xmllintStream(const QString& file)
{
    QElapsedTimer timer;
    timer.start();
    if (QProcess::execute(QStringLiteral("xmllint"), {"--stream", "--noout", file}) != 0)
        EngineBenchStore::fail("xmllint", QStringLiteral("failed"));
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // An optional argument: another family size, for looking at how the load scales.
    const int records = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : defaultRecords;
    EngineBenchService service(records);
    benchRestartPeakRss(); // the generated family is the service's, not the engine's
    setServerAddress(service.serviceUrl());
    QTemporaryDir store;
    SyncBase engine(store.path());

    QElapsedTimer timer;
    timer.start();
    const bool loaded = waitForEngine(engine, [&](std::shared_ptr<SyncBaseDelegate> delegate) {
        engine.executeLoginPasswordForDelegate(service.account().email, service.account().password, delegate);
    });
    const double ours = double(timer.nsecsElapsed()) / 1e9;
    // Taken before the reference runs: its plain client holds the whole reply, twice over.
    const double oursPeakRss = EngineBenchStore::peakRssMegabytes();
    qint64 stored = 0;
    engine.dbqueue().sync([&] {
        auto rows = engine.dbManager().getEntities<Record>();
        stored = rows && rows.value() ? qint64(rows.value()->size()) : 0;
    });
    std::fprintf(stderr, "first load %s, %lld records stored\n", loaded ? "succeeded" : "FAILED", stored);
    if (!loaded || stored != records)
        return 1;

    QByteArray reply;
    double reference = service.post(RequestBuilder::getRecordList(IdList()).body, &reply);
    const QString replyFile = service.directory() + QStringLiteral("/records.xml");
    QFile out(replyFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(reply) != reply.size())
        EngineBenchStore::fail("reply file", out.errorString());
    out.close();
    reference += xmllintStream(replyFile);

    std::fprintf(stderr, "peak RSS with the reference: %.0f MB\n", EngineBenchStore::peakRssMegabytes());
    std::printf("engine_first_load: ours %.3f s, reference %.3f s, ratio %.2f, peak RSS %.0f MB\n", ours, reference,
                ours / reference, oursPeakRss);
    return 0;
}
