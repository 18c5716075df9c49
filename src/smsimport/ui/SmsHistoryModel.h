#pragma once
// The rows of the SMS history: the current user's SMS texts and receipt codes, newest first, each
// with the operation it became (read afresh, since it may have changed or gone) or its processing
// state. It follows the SMS items and the records and currencies the rows show.
#include "entry/kit/ui/StoreListModel.h"
#include "smsimport/ui/SmsHistoryRow.h"
#include "store/entities/Record.h"
#include "store/entities/SmsHistory.h"

#include <optional>
#include <vector>

class UICoreDataStorage;

class SmsHistoryModel final : public StoreListModel {
    Q_OBJECT
public:
    struct Entry {
        SmsHistory item;
        std::optional<Record> record;
    };

    explicit SmsHistoryModel(UICoreDataStorage& storage, QObject* parent = nullptr);

    const std::vector<Entry>& entries() const { return entries_; }
    const std::vector<SmsHistoryRow>& rows() const { return rows_; }

private:
    void read() override;
    void clear() override;
    int numberOfRowsInSection(int section) const override;
    TableCell cellForRowAt(const IndexPath& indexPath) const override;
    QString rowIdAt(const IndexPath& indexPath) const override;

    QString currencyNameFor(const Entry& entry) const;

    UICoreDataStorage& storage_;
    std::vector<Entry> entries_;
    std::vector<SmsHistoryRow> rows_;
};
