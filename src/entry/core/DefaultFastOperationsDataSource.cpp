/*
 * Reads from the store, once at construction, the names of currencies, categories and offered
 * places, the place icons, and the default wallet, category and currency. nameIn then looks names
 * up by id.
 */
#include "entry/core/DefaultFastOperationsDataSource.h"

#include "store/screens/UICoreDataManage.h"
#include "store/screens/UICoreDataStorage.h"

namespace {

template <class E> QHash<qint64, QString> namesById(const std::optional<std::vector<E>>& rows)
{
    QHash<qint64, QString> names;
    for (const E& row : rows.value_or(std::vector<E>{}))
        names.insert(row.moId, row.name.isNull() ? QString(QLatin1String("")) : row.name);
    return names;
}

} // namespace

DefaultFastOperationsDataSource::DefaultFastOperationsDataSource(UICoreDataStorage& storage, UICoreDataManage& places)
{
    currencies_ = namesById(storage.getNonHiddenCurrancies());
    categories_ = namesById(storage.getCategoriesTreeWithHidenWithDuty(false, false));
    const StoreResult<std::optional<std::vector<MyObject>>> offered = places.repositoriesForSelection();
    // When listing the offered places fails, the place names stay empty.
    if (offered)
        repositories_ = namesById(offered.value());
    for (const MyObject& place :
         storage.getAllRepositoriesWithHidenWithDuty(true, true).value_or(std::vector<MyObject>{})) {
        // Icons are collected from the call with both flags true, skipping places without icon
        // data.
        if (!place.iconData.isEmpty())
            icons_.insert(place.moId, place.iconData);
    }
    if (const std::optional<MyObject> wallet = storage.getDefaultWallet())
        defaultRepositoryId_ = wallet->moId;
    if (const std::optional<MyObject> category = storage.getDefaultCategory())
        defaultCategoryId_ = category->moId;
    if (const std::optional<Currency> currency = storage.getDefaultCurrency())
        defaultCurrencyId_ = currency->moId;
}

QString DefaultFastOperationsDataSource::nameIn(const QHash<qint64, QString>& names, qint64 id)
{
    const auto found = names.constFind(id);
    // An unknown id gives a null string.
    return found == names.constEnd() ? QString() : *found;
}
