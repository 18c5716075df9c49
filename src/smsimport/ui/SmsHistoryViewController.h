#pragma once
// The current user's SMS texts and receipt codes, newest first, each with the operation it became
// or its processing state. A tap offers to open the operation (an SMS with a record), to delete
// the item (never its record) or to cancel. While SMS import is off the list is headed by a
// notice whose link opens the import settings; while it is on and empty, a hint says how to use
// it. While shown, the list follows the SMS items and the records and currencies they show.
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"
#include "smsimport/ui/SmsHistoryRow.h"
#include "smsimport/ui/SmsImportStores.h"

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class TableView;
class TappedTextView;

class SmsHistoryViewController final : public ViewController, private TableDataSource, private TableDelegate {
    Q_OBJECT
public:
    // Opens the operation screen at a tab, on a date, with the record of that id.
    using RecordOpener = std::function<void(int tab, const QDateTime& date, qint32 moId)>;

    explicit SmsHistoryViewController(SmsImportStores stores, QWidget* parent = nullptr);
    ~SmsHistoryViewController() override;

    void setRecordOpener(RecordOpener opener) { opener_ = std::move(opener); }

    TableView* tableView() const { return table_; }
    TappedTextView* notice() const { return notice_; }
    QLabel* hint() const { return hint_; }
    const std::vector<SmsHistoryRow>& rows() const { return rows_; }

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    struct Entry {
        SmsHistory item;
        std::optional<Record> record;
    };

    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    QString rowIdAt(const IndexPath& indexPath) const override;
    void didSelectRowAt(const IndexPath& indexPath) override;

    void reload();
    void showHeadings();
    QString currencyNameFor(const Entry& entry) const;
    void openRecord(const Record& record);
    void openSettings();

    SmsImportStores stores_;
    TableView* table_;
    TappedTextView* notice_;
    QLabel* hint_;
    std::vector<Entry> entries_;
    std::vector<SmsHistoryRow> rows_;
    QMetaObject::Connection following_;
    RecordOpener opener_;
};
