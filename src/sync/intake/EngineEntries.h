#pragma once
// The engine's entries for data that arrive outside a run, each queued on the engine's queue
// with its store manager and never waited for: a receipt QR code (stored as a waiting receipt
// item, then an automatic run unless the user is the demo account) and the import of the
// payments entered in the widget (the screens are told when records were added). The import
// itself belongs to operation entry, above the engine: the application hands it in.
#include <QString>

#include <functional>
#include <memory>

class CoreDataManage;
class DispatchQueue;
class FastOperationsDataSource;

class EngineEntries {
public:
    // Imports the widget's waiting payments with the engine's manager (ids no longer offered by
    // the data source, when given, become its defaults); true when every one became a record.
    using WidgetPaymentImport = std::function<bool(CoreDataManage&, std::shared_ptr<const FastOperationsDataSource>)>;

    static constexpr qint64 demoUserId = 539;

    // The code is stored as it came: what it holds is for the service's parser to judge.
    // `startRun` runs on the engine's queue after the code is stored (not for the demo user).
    static void addQRCode(DispatchQueue& dbqueue, CoreDataManage& dbManager, const QString& code,
                          std::function<void()> startRun);

    // Runs `import` on the engine's queue; when every payment became a record, the screens are
    // told the records and balances changed (StoreEvents). (Committed records are visible to
    // every connection at its next read, so no store context has to be refreshed.)
    static void loadWidgetOperations(DispatchQueue& dbqueue, CoreDataManage& dbManager, WidgetPaymentImport import,
                                     std::shared_ptr<const FastOperationsDataSource> dataSource);
};
