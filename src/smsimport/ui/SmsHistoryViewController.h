#pragma once
// The current user's SMS texts and receipt codes, newest first, each with the operation it became
// or its processing state. A tap offers to open the operation (an SMS with a record), to delete
// the item (never its record) or to cancel. While SMS import is off the list is headed by a
// notice whose link opens the import settings; while it is on and empty, a hint says how to use
// it. While shown, the list follows the SMS items and the records and currencies they show.
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"
#include "smsimport/ui/SmsHistoryModel.h"
#include "smsimport/ui/SmsImportStores.h"

#include <functional>
#include <vector>

class QLabel;
class TableView;
class TappedTextView;

class SmsHistoryViewController final : public ViewController, private TableDelegate {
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
    const std::vector<SmsHistoryRow>& rows() const { return model_->rows(); }

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;

private:
    void didSelectRowAt(const IndexPath& indexPath) override;

    void showHeadings();
    void openRecord(const Record& record);
    void openSettings();

    SmsImportStores stores_;
    SmsHistoryModel* model_;
    TableView* table_;
    TappedTextView* notice_;
    QLabel* hint_;
    RecordOpener opener_;
};
