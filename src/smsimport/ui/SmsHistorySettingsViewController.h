#pragma once
// The SMS import settings: the switch, then (while on) the default place, expense category,
// income source and second place the service uses when a text names none, whether the text goes
// into the comment, and the time-zone offset of bank texts. Every change is stored at once.
// Switching on fills unset places and shows how the feature works; two equal places are refused
// with an alert (texts are then not sent).
#include "entry/kit/ui/SelectCategoryDelegate.h"
#include "entry/kit/ui/SetRepositoryDelegate.h"
#include "platform/ui/TableDataSource.h"
#include "platform/ui/ViewController.h"
#include "smsimport/ui/SmsHowToViewController.h"
#include "smsimport/ui/SmsImportStores.h"

#include <QPointer>

class TableView;
class TappedTextView;

class SmsHistorySettingsViewController final : public ViewController,
                                               private TableDataSource,
                                               private TableDelegate,
                                               public SetRepositoryDelegate,
                                               public SelectCategoryDelegate {
    Q_OBJECT
public:
    // Row indexes of the settings, as taps and the pickers refer to them.
    enum Row { enableRow = 0, placeRow, categoryRow, sourceRow, placeToRow, offsetRow, commentRow };

    explicit SmsHistorySettingsViewController(SmsImportStores stores, QWidget* parent = nullptr);

    // "+3 часа", "0 часов", "-1 час".
    static QString timezoneOffsetToString(qint32 hours);

    TableView* tableView() const { return table_; }
    TappedTextView* infoTextView() const { return info_; }
    SmsHowToViewController* smsHowTo() const { return howTo_; }
    // The row index shown at that place of the table.
    static Row rowAt(const IndexPath& indexPath);

    void setRepositoryWith(const MyObject& place) override;
    void setCategoryWith(const MyObject& category) override;
    // The offset list's choice.
    void setTimezoneOffset(qint32 hours);

protected:
    void viewDidLoad() override;

private:
    int numberOfSections() const override;
    int numberOfRowsInSection(int section) const override;
    QString titleForHeaderInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    void didSelectRowAt(const IndexPath& indexPath) override;

    void onEnableFlagChange(bool enabled);
    bool initPlacesOrCheckCollision();
    bool checkCollision();
    void save();
    TableCell objectCell(qint64 id, const std::vector<MyObject>& objects, bool withIcon) const;
    std::vector<MyObject> places() const;
    void showHowTo();

    SmsImportStores stores_;
    TableView* table_;
    TappedTextView* info_;
    Row selectedRow_ = enableRow;
    QPointer<SmsHowToViewController> howTo_;
};
