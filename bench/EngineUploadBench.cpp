// Benchmark: a run that uploads 1,000 local expenses (written as the screens write them, with
// their change-log rows) and applies the service's id answers, beside the reference: the same
// setRecordList body posted with a plain HTTP client, and the sqlite3 command-line tool
// replacing the 1,000 ids and removing the change log in one transaction, in the same run. Each
// side runs five times, turn about (each upload from a fresh store), and its fastest run counts:
// the run is twice as long as the reference and meets twice as many of another program's bursts.
// Prints one line: "engine_upload: ours X s, reference Y s, ratio Z, peak RSS N MB".
#include "BenchSupport.h"
#include "EngineBenchData.h"
#include "EngineBenchService.h"

#include "foundation/GlobalState.h"
#include "store/engine/CoreDataManage.h"
#include "store/entities/ChangeListCD.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "sync/engine/SyncBase.h"
#include "sync/engine/SyncRun.h"
#include "sync/engine/UploadMaps.h"
#include "sync/protocol/RequestBuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int changes = 1000;
constexpr int runs = 5;

// The family's first place, category and currency, as the engine's store knows them.
RecordObject expense(SyncBase& engine, int index)
{
    RecordObject object;
    engine.dbqueue().sync([&] {
        CoreDataManage& manager = engine.dbManager();
        auto places = manager.placesCurrentFamily();
        auto currencies = manager.getEntities<Currency>();
        auto categories = manager.getObjectsListByObjectTypeName(CoreDataManage::objectTypeNameByType(3));
        if (!places || !places.value() || !currencies || !currencies.value() || !categories || !categories.value())
            EngineBenchStore::fail("family", QStringLiteral("not loaded"));
        object.repository_id = places.value()->front().moId;
        object.category_id = categories.value()->front().moId;
        object.currency_id = currencies.value()->front().moId;
    });
    object.user_id = engine.userIdentString();
    object.date = QDateTime(QDate(2024, 6, 1), QTime(12, 0)).addSecs(index);
    object.sum = -(index % 100 + 1);
    object.comment = QStringLiteral("Bench expense %1").arg(index);
    object.operation_type = 3;
    return object;
}

// One upload into a fresh store: the engine logged in, the 1,000 expenses written, then the timed
// run. Every upload stays until the end, its engine too: the request texts the reference builds
// read the credentials of the engine made last.
struct Upload {
    QList<SoapMap> maps;
    QByteArray idScript;
    std::unique_ptr<QTemporaryDir> store;
    std::unique_ptr<SyncBase> engine;
};

double uploadOnce(const EngineBenchService& service, std::vector<Upload>& uploads)
{
    Upload& upload = uploads.emplace_back();
    upload.store = std::make_unique<QTemporaryDir>();
    upload.engine = std::make_unique<SyncBase>(upload.store->path());
    const auto& store = upload.store;
    SyncBase& engine = *upload.engine;
    if (!waitForEngine(engine, [&](std::shared_ptr<SyncBaseDelegate> delegate) {
            engine.executeLoginPasswordForDelegate(service.account().email, service.account().password, delegate);
        }))
        EngineBenchStore::fail("login", QStringLiteral("failed"));

    setCurrentUserIdentString(engine.userIdentString());
    engine.dbqueue().sync([&] { setCurrentFamilyId(engine.dbManager().currentFamily().value()->moId); });
    {
        SyncCoreDataStorage writer(store->path());
        const RecordObject first = expense(engine, 0);
        upload.idScript = "BEGIN;\n";
        for (int i = 0; i < changes; ++i) {
            RecordObject object = first;
            object.date = first.date.addSecs(i);
            object.sum = -(i % 100 + 1);
            object.comment = QStringLiteral("Bench expense %1").arg(i);
            auto pk = writer.addNewRecordByRecordObject(object);
            EngineBenchStore::check(pk, "expense");
            EngineBenchStore::check(
                writer.addToChangeListObjectWithActionIdAndObjectTypeIdAndTypeChangedAndDateManagedObjID(
                    std::nullopt, ChangeListCD::add, 1, QStringLiteral("waste"), QDateTime::currentDateTime(),
                    ManagedObjectID{QStringLiteral("Record"), pk.value()}),
                "change log");
            upload.idScript += QByteArray("UPDATE \"Record\" SET \"moId\" = ") + QByteArray::number(900000 + i) +
                " WHERE \"pk\" = " + QByteArray::number(pk.value()) + ";\n";
        }
        upload.idScript += "DELETE FROM \"ChangeListCD\";\nCOMMIT;\n";
    }
    engine.dbqueue().sync([&] {
        auto rows = engine.dbManager().getEntities<Record>("WHERE \"moId\" < 50000 ORDER BY \"pk\"");
        for (const Record& record : *rows.value())
            upload.maps.append(UploadMaps::record(record.getDictionaryFromRecord(), QStringLiteral("add")));
    });

    QElapsedTimer timer;
    timer.start();
    const bool sent = waitForEngine(engine, [&](std::shared_ptr<SyncBaseDelegate> delegate) {
        engine.executeSynchronizationStartStateForDelegate(false, SyncRun::revisionCheck, delegate);
    });
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    qint64 pending = -1;
    engine.dbqueue().sync([&] {
        auto rows = engine.dbManager().getEntities<ChangeListCD>();
        pending = rows && rows.value() ? qint64(rows.value()->size()) : 0;
    });
    if (!sent || pending != 0)
        EngineBenchStore::fail(
            "upload", QStringLiteral("%1, %2 change-log rows left").arg(sent ? "succeeded" : "failed").arg(pending));
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    EngineBenchService service(100);
    setServerAddress(service.serviceUrl());
    std::vector<Upload> uploads;
    double ours = 0;
    double reference = 0;
    benchTurnAbout(
        runs, [&] { benchKeepFastest(ours, uploadOnce(service, uploads)); },
        [&] { // the body and the id changes of the upload that ran last (ours runs first)
            QByteArray reply;
            const QString copy = service.directory() + QStringLiteral("/copy.sqlite");
            QFile::remove(copy);
            const Upload& last = uploads.back();
            QFile::copy(last.store->filePath(QStringLiteral("Ledgerwick.sqlite")), copy);
            double seconds = service.post(RequestBuilder::setRecordList(last.maps).body, &reply);
            seconds += EngineBenchStore::runSqliteCli(copy, last.idScript);
            benchKeepFastest(reference, seconds);
        });

    std::printf("engine_upload: ours %.3f s, reference %.3f s, ratio %.2f, peak RSS %.0f MB\n", ours, reference,
                ours / reference, EngineBenchStore::peakRssMegabytes());
    return 0;
}
