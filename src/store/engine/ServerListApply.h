#pragma once
// Writes the lists the service sends into the store: sources, places and categories (with
// their parents), currencies, tags, purchase groups ("orders") and purchases ("accums"). Every
// list of a family must name one family in all its items, or it is dropped whole. Items the
// store cannot take (not a dictionary, no usable id) are skipped and reported; the rest is
// applied and saved. A place or currency that imported records were waiting for takes them,
// and they move their saved balances then (WaitingRecords). Runs on the engine's queue with
// its manager.
#include "store/sqlite/StoreError.h"

#include <QVariantList>

#include <functional>
#include <optional>

class CoreDataManage;
class ServerListReport;
struct MyObject;

class ServerListApply {
public:
    explicit ServerListApply(CoreDataManage& manager)
        : manager_(manager)
    {
    }

    StoreStatus setSourceList(const QVariantList& list);
    StoreStatus setPlaceList(const QVariantList& list);
    StoreStatus setCategoryList(const QVariantList& list);
    StoreStatus setCurrencyList(const QVariantList& list);
    StoreStatus setTagList(const QVariantList& list);
    StoreStatus setOrderList(const QVariantList& list);
    StoreStatus setAccumList(const QVariantList& list);

    // The family id the list names under `key` when every item names the same text; nothing
    // for an empty list or one whose items disagree.
    static std::optional<qint32> checkIdentityDataListCheckKey(const QVariantList& list, const QString& key);

private:
    // Sources, places and categories: object type `type` of the list's family. `written`, when
    // given, follows each row into the store.
    using RowWritten = std::function<StoreStatus(const MyObject&)>;
    StoreStatus setObjectList(const QVariantList& list, qint32 type, bool withParents, ServerListReport& report,
                              const RowWritten& written = {});

    CoreDataManage& manager_;
};
