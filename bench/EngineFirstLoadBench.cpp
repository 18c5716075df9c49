// Benchmark: the engine's login and first full load of a family with 100,000 records from the
// stand-in service (in a process of its own), beside the reference: the same getRecordList call
// made with a plain HTTP client and its reply read by xmllint --stream, in the same run. Each
// side runs three times, turn about, each load into a fresh store, and its fastest run counts;
// the peak memory is the first load's, taken before the reference ever ran.
// Usage: bench_engine_first_load [RECORDS]
// Prints one line: "engine_first_load: ours X s, reference Y s, ratio Z, peak RSS N MB".
#include "BenchSupport.h"
#include "EngineBenchData.h"
#include "EngineBenchService.h"

#include "foundation/GlobalState.h"
#include "store/entities/Record.h"
#include "sync/engine/SyncBase.h"
#include "sync/protocol/RequestBuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int defaultRecords = 100000;
constexpr int runs = 3;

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
    double ours = 0;
    double oursPeakRss = 0;
    // Every engine stays until the end: the request texts the reference builds read the
    // credentials of the engine made last.
    std::vector<std::unique_ptr<QTemporaryDir>> stores;
    std::vector<std::unique_ptr<SyncBase>> engines;
    const auto loadOnce = [&] {
        const QString store = stores.emplace_back(std::make_unique<QTemporaryDir>())->path();
        SyncBase& engine = *engines.emplace_back(std::make_unique<SyncBase>(store));
        QElapsedTimer timer;
        timer.start();
        const bool loaded = waitForEngine(engine, [&](std::shared_ptr<SyncBaseDelegate> delegate) {
            engine.executeLoginPasswordForDelegate(service.account().email, service.account().password, delegate);
        });
        benchKeepFastest(ours, double(timer.nsecsElapsed()) / 1e9);
        // The first load's, before the reference runs: its plain client holds the whole reply, twice over.
        if (oursPeakRss == 0)
            oursPeakRss = EngineBenchStore::peakRssMegabytes();
        qint64 stored = 0;
        engine.dbqueue().sync([&] {
            auto rows = engine.dbManager().getEntities<Record>();
            stored = rows && rows.value() ? qint64(rows.value()->size()) : 0;
        });
        if (!loaded || stored != records)
            EngineBenchStore::fail(
                "first load", QStringLiteral("%1, %2 records stored").arg(loaded ? "succeeded" : "failed").arg(stored));
    };
    double reference = 0;
    const QString replyFile = service.directory() + QStringLiteral("/records.xml");
    const auto referenceOnce = [&] {
        QByteArray reply;
        double seconds = service.post(RequestBuilder::getRecordList(IdList()).body, &reply);
        QFile out(replyFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(reply) != reply.size())
            EngineBenchStore::fail("reply file", out.errorString());
        out.close();
        seconds += xmllintStream(replyFile);
        benchKeepFastest(reference, seconds);
    };
    benchTurnAbout(runs, loadOnce, referenceOnce);

    std::fprintf(stderr, "peak RSS with the reference: %.0f MB\n", EngineBenchStore::peakRssMegabytes());
    std::printf("engine_first_load: ours %.3f s, reference %.3f s, ratio %.2f, peak RSS %.0f MB\n", ours, reference,
                ours / reference, oursPeakRss);
    return 0;
}
