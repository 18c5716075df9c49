#pragma once
// The frame every tab strategy of the operation screen builds on: the form, the selected day and
// its records, the currency (remembered per tab, followed when a synchronisation renumbers it),
// the day steps, and the follow-ups after the store changed under the open screen. Widget-free:
// the screen reads the form and the day's rows and calls the operations in a fixed order
// (first show: setOriginDate then setSelectedDate; Save: spendClick; Cancel: cancelExpense;
// data changed: updateData).
#include "entry/FinanceForm.h"
#include "entry/SavedSelections.h"
#include "store/entities/Currency.h"
#include "store/entities/MyObject.h"
#include "store/entities/Record.h"
#include "store/sqlite/StoreError.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class UICoreDataManage;
class UICoreDataStorage;
class UserDefaults;

class BaseFinancesDS {
public:
    struct Context {
        UICoreDataStorage& storage;
        UICoreDataManage& lookups;
        SavedSelections& selections;
        // The standard defaults, where the pickers keep what they remember.
        UserDefaults& defaults;
        std::function<bool()> rememberChoices;
        std::function<bool()> synchronizationRunning;
    };

    // What a Save led to; `askFutureDate` waits for the screen's question, whose "Да" calls
    // makeRecord.
    enum class SaveStep { refused, askFutureDate, saved, failed };

    // What a row of the parameter table holds.
    enum class ParamRow { place, category, destination, comment, whomWho };

    struct DayTotal {
        QString currencyName;
        double sum = 0.0;
    };

    explicit BaseFinancesDS(Context context);
    virtual ~BaseFinancesDS() = default;
    BaseFinancesDS(const BaseFinancesDS&) = delete;
    BaseFinancesDS& operator=(const BaseFinancesDS&) = delete;

    FinanceForm& form() { return form_; }
    const FinanceForm& form() const { return form_; }

    // The default form of the tab.
    virtual void setOriginDate() = 0;
    virtual SaveStep spendClick() = 0;
    // Saves after the future-date question; false when the store refused.
    virtual bool makeRecord() = 0;
    virtual void cancelExpense() = 0;
    virtual void selectHistoryRow(int row) = 0;
    // The day list's row of the operation the form holds for editing; none while it holds none, or
    // holds one the day shown does not list.
    virtual std::optional<int> heldRow() const = 0;
    // Whether the row's operation may be deleted: any of the day's while the form holds none, only the one it holds
    // while it holds one (its deletion ends the edit; another's would throw the edit away).
    virtual bool canEditRow(int row) const = 0;
    // Deletes the record of the row behind the edit guard; false when nothing was deleted.
    virtual bool commitDelete(int row) = 0;
    virtual QString emptyDayText() const = 0;
    virtual bool showsReceipt() const = 0;
    // Shown amounts of this tab are the stored ones negated (expenses show positive).
    virtual bool negatesShownAmounts() const = 0;
    virtual std::vector<ParamRow> paramRows() const = 0;
    // The place of row 0: of an expense or income, the source of a transfer, of an exchange.
    virtual void setRepository(const MyObject& place) = 0;
    // Something of an operation is entered that Cancel would drop and a data change must keep.
    virtual bool checkIsEditRecord() const { return form_.checkIsEditRecord(); }

    // The same day only reloads.
    void setSelectedDate(const QDateTime& date);
    // Whole calendar days in the device time zone, keeping the time of day.
    void stepDate(int days);

    const std::vector<Record>& financeArray() const { return financeArray_; }
    // One total per currency of the day, in the order the currencies first appear.
    std::vector<DayTotal> dayTotals() const;
    QString currencyNameOf(qint32 currencyId) const;
    QString objectNameOf(qint32 objectId) const;
    // The object's own icon as the service gave it (image file data); empty when it has none.
    QByteArray objectIconOf(qint32 objectId) const;
    bool currencyExists(qint32 currencyId) const;
    bool objectExists(qint32 objectId) const;

    void setCurrency(const Currency& currency);
    // The comment row shows the comment, or its placeholder when there is none.
    void setComment(const QString& comment);
    void refreshCurrency();
    // After a synchronisation or another screen's write: follow renumbered choices, reload the
    // day, end an edit whose record is gone from the store.
    virtual void updateData();

protected:
    // canEditRow for a day list of `rows` operations.
    bool canDeleteRow(int row, int rows) const { return form_.isEdit() ? heldRow() == row : row >= 0 && row < rows; }
    // The place in the day's `rows` of the one whose record (`keyOf` a row) the form edits.
    template <class Row, class KeyOf> std::optional<int> rowOfEdited(const std::vector<Row>& rows, KeyOf keyOf) const
    {
        const auto edited =
            std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return form_.editedRecordKey == keyOf(row); });
        return edited == rows.end() ? std::nullopt : std::optional<int>(int(edited - rows.begin()));
    }

    virtual SavedSelections::Choice currencyChoice() const = 0;
    virtual qint32 operationType() const = 0;

    virtual void loadHistory();
    void setFinanceArray(std::vector<Record> records) { financeArray_ = std::move(records); }
    bool remembering() const { return context_.rememberChoices(); }
    // The remembered id of `choice` when remembering is on and it is not 0.
    std::optional<qint32> remembered(SavedSelections::Choice choice) const;
    void remember(SavedSelections::Choice choice, qint32 id);
    // The remembered object of `choice` when it still exists.
    std::optional<MyObject> rememberedObject(SavedSelections::Choice choice) const;
    void showCurrency(const std::optional<Currency>& currency);
    // The user set a parameter of a new operation.
    void markInProgress();
    // A chosen place the store no longer holds under `id` (a synchronisation renumbered or
    // deleted it) is found again by the name its row shows; nothing chosen when none has it.
    qint32 followedPlace(qint32 id, const QString& shownName);
    // "%.0f" for a whole amount, else "%.2f".
    static QString shownAmount(double amount);
    // The alert "Замечание" with the (localised) message.
    static void showRemark(const QString& message);
    // The delete of a day row behind the edit guard: `remove` is the one store write; a refused
    // write shows the failure and leaves the form as it was; a done one notes `lastAction`,
    // clears the form and reloads the day.
    bool commitGuardedDelete(int row, const char* what, const std::function<StoreStatus()>& remove,
                             const QString& lastAction);

    Context context_;
    FinanceForm form_;

private:
    void checkEditingRecord();
    void followPlace();
    void followCurrency();

    std::vector<Record> financeArray_;
};
