/*
 * List model of the SMS history, refreshed when SMS items, records or places change. read rebuilds
 * two parallel vectors: entries_ holds each history item with its linked record, and rows_ holds
 * the display row made from them, so index i in one matches index i in the other. Currency names
 * come from the record when there is one, otherwise from the item. Table cells read rows_, and row
 * ids read entries_.
 */
#include "smsimport/ui/SmsHistoryModel.h"

#include "store/screens/UICoreDataStorage.h"

SmsHistoryModel::SmsHistoryModel(UICoreDataStorage& storage, QObject* parent)
    : StoreListModel(StoreEvents::smsItems | StoreEvents::records | StoreEvents::places, parent)
    , storage_(storage)
{
}

void SmsHistoryModel::read()
{
    // Both vectors are cleared together to keep their indices aligned.
    clear();
    // A failed query reads as an empty history.
    for (SmsHistory& item : storage_.getSmsHistoryItems().value_or(std::vector<SmsHistory>{})) {
        Entry entry{std::move(item), std::nullopt};
        // The linked record is loaded by primary key; when that refresh fails, the entry keeps no
        // record.
        if (entry.item.record) {
            Record record;
            record.pk = *entry.item.record;
            if (storage_.refreshObject(record))
                entry.record = record;
        }
        // The row is built before the entry is moved into entries_.
        rows_.push_back(SmsHistoryRow::make(entry.item, entry.record, currencyNameFor(entry)));
        entries_.push_back(std::move(entry));
    }
}

void SmsHistoryModel::clear()
{
    entries_.clear();
    rows_.clear();
}

// With a record: its currency by primary key, then the currency list matched by currencyID against
// moId, else empty. Without one: the item's currency by primary key.
QString SmsHistoryModel::currencyNameFor(const Entry& entry) const
{
    Currency currency;
    if (entry.record) {
        if (entry.record->currency) {
            currency.pk = *entry.record->currency;
            if (storage_.refreshObject(currency))
                return currency.name;
        }
        for (const Currency& known : storage_.getCurrancies().value_or(std::vector<Currency>{})) {
            if (known.moId == entry.record->currencyID)
                return known.name;
        }
        // A record whose currency matches nothing gives no name; the item's own currency is not
        // tried then.
        return {};
    }
    if (!entry.item.currency)
        return {};
    currency.pk = *entry.item.currency;
    return storage_.refreshObject(currency) ? currency.name : QString();
}

int SmsHistoryModel::numberOfRowsInSection(int) const
{
    return int(rows_.size());
}

TableCell SmsHistoryModel::cellForRowAt(const IndexPath& indexPath) const
{
    // What the row says, for whoever reads the list; SmsHistoryRowPainter draws it.
    const SmsHistoryRow& row = rows_[size_t(indexPath.row)];
    TableCell cell;
    cell.text = row.message;
    cell.detailText = row.summa;
    cell.detailTextColor = row.summaColor;
    return cell;
}

QString SmsHistoryModel::rowIdAt(const IndexPath& indexPath) const
{
    // The id is the item's primary key, taken from entries_ at the index the row has in rows_.
    return QString::number(entries_[std::size_t(indexPath.row)].item.pk);
}
