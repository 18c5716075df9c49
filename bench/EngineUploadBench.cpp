// Benchmark: a run that uploads 1,000 local expenses (written as the screens write them, with
// their change-log rows) and applies the service's id answers, beside the reference: the same
// setRecordList body posted with a plain HTTP client, and the sqlite3 command-line tool
// replacing the 1,000 ids and removing the change log in one transaction, in the same run.
// Prints one line: "engine_upload: ours X s, reference Y s, ratio Z, peak RSS N MB".
#include "EngineBenchData.h"
#include "EngineBenchService.h"

#include "foundation/GlobalState.h"
#include "store/entities/ChangeListCD.h"
#include "store/engine/CoreDataManage.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "sync/protocol/RequestBuilder.h"
#include "sync/engine/SyncBase.h"
#include "sync/engine/SyncRun.h"
#include "sync/engine/UploadMaps.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int changes = 1000;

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    EngineBenchService service(100);
    setServerAddress(service.serviceUrl());
    QTemporaryDir store;
    SyncBase engine(store.path());
    if (!waitForEngine(engine, [&](std::shared_ptr<SyncBaseDelegate> delegate) {
            engine.executeLoginPasswordForDelegate(service.account().email, service.account().password, delegate);
        }))
        EngineBenchStore::fail("login", QStringLiteral("failed"));

    setCurrentUserIdentString(engine.userIdentString());
    engine.dbqueue().sync([&] { setCurrentFamilyId(engine.dbManager().currentFamily().value()->moId); });
    SyncCoreDataStorage writer(store.path());
    const RecordObject first = expense(engine, 0);
    QList<SoapMap> maps;
    QByteArray idScript = "BEGIN;\n";
    for (int i = 0; i < changes; ++i) {
        RecordObject object = first;
        object.date = first.date.addSecs(i);
        object.sum = -(i % 100 + 1);
        object.comment = QStringLiteral("Bench expense %1").arg(i);
        auto pk = writer.addNewRecordByRecordObject(object);
        EngineBenchStore::check(pk, "expense");
        EngineBenchStore::check(writer.addToChangeListObjectWithActionIdAndObjectTypeIdAndTypeChangedAndDateManagedObjID(
                                    std::nullopt, ChangeListCD::add, 1, QStringLiteral("waste"),
                                    QDateTime::currentDateTime(), ManagedObjectID{QStringLiteral("Record"), pk.value()}),
                                "change log");
        idScript += QByteArray("UPDATE \"Record\" SET \"moId\" = ") + QByteArray::number(900000 + i) +
                    " WHERE \"pk\" = " + QByteArray::number(pk.value()) + ";\n";
    }
    engine.dbqueue().sync([&] {
        auto rows = engine.dbManager().getEntities<Record>("WHERE \"moId\" < 50000 ORDER BY \"pk\"");
        for (const Record& record : *rows.value())
            maps.append(UploadMaps::record(record.getDictionaryFromRecord(), QStringLiteral("add")));
    });
    idScript += "DELETE FROM \"ChangeListCD\";\nCOMMIT;\n";

    QElapsedTimer timer;
    timer.start();
    const bool sent = waitForEngine(engine, [&](std::shared_ptr<SyncBaseDelegate> delegate) {
        engine.executeSynchronizationStartStateForDelegate(false, SyncRun::revisionCheck, delegate);
    });
    const double ours = double(timer.nsecsElapsed()) / 1e9;
    qint64 pending = -1;
    engine.dbqueue().sync([&] {
        auto rows = engine.dbManager().getEntities<ChangeListCD>();
        pending = rows && rows.value() ? qint64(rows.value()->size()) : 0;
    });
    std::fprintf(stderr, "upload %s, %lld change-log rows left\n", sent ? "succeeded" : "FAILED", pending);
    if (!sent || pending != 0)
        return 1;

    QByteArray reply;
    const QString copy = service.directory() + QStringLiteral("/copy.sqlite");
    QFile::copy(store.filePath(QStringLiteral("Ledgerwick.sqlite")), copy);
    double reference = service.post(RequestBuilder::setRecordList(maps).body, &reply);
    reference += EngineBenchStore::runSqliteCli(copy, idScript);

    std::printf("engine_upload: ours %.3f s, reference %.3f s, ratio %.2f, peak RSS %.0f MB\n", ours, reference,
                ours / reference, EngineBenchStore::peakRssMegabytes());
    return 0;
}
