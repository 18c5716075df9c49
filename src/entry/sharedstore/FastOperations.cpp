/*
 * Loads the logged-in user's fast-operation templates from the shared store, pads them to six with
 * the data source's default template, and writes them back after each field change. The
 * constructor reads the user dictionary once. Each setter changes one key in memory, then
 * synchronize repairs every slot against the data source and replaces the stored list in one
 * locked update of the user's dictionary. Without a data source, or with fewer than six templates
 * loaded, nothing is written, so an unreadable store never leads to an overwrite.
 */
#include "entry/sharedstore/FastOperations.h"

#include "entry/sharedstore/FastOperationsDataSource.h"
#include "entry/sharedstore/WidgetUserDefaults.h"

namespace {

// The key in the logged-in user's dictionary that holds the list of stored templates.
const QString fastOperationsKey = QStringLiteral("FastOperations");

} // namespace

FastOperations::FastOperations(std::shared_ptr<const FastOperationsDataSource> dataSource)
    : dataSource_(std::move(dataSource))
{
    const std::optional<QVariantMap> user = WidgetUserDefaults::userDictionary();
    if (!user)
        return; // no defaults either: synchronize would store them over the user's templates
    // A missing key gives an empty list, so a new user gets only defaults. Invalid entries are
    // dropped and later ones move up: stored [a, bad, c] loads as a, c and then four defaults.
    for (const QVariant& stored : user->value(fastOperationsKey).toList()) {
        if (std::optional<FastOperation> operation = FastOperation::fromStored(stored))
            fastOperations_.push_back(*operation);
    }
    // Only shorter lists are padded. A stored list longer than six stays whole in memory, but
    // synchronize writes only slots 0 to 5.
    while (dataSource_ && fastOperations_.size() < capacity)
        fastOperations_.push_back(FastOperation::fromDataSource(*dataSource_));
}

bool FastOperations::synchronize()
{
    // The size check makes an empty list, left by an unreadable store, return false without
    // writing.
    if (!dataSource_ || fastOperations_.size() < capacity)
        return false;
    QVariantList stored;
    for (std::size_t slot = 0; slot < capacity; ++slot) {
        // Each slot is repaired before it is turned into a dictionary, so the stored list carries
        // the repaired ids and names.
        fastOperations_[slot].repair(*dataSource_);
        stored.append(fastOperations_[slot].dictionaryValue());
    }
    // The lambda replaces the whole list at once. The answer is false when nobody is logged in or
    // the write failed.
    return WidgetUserDefaults::updateUserDictionary([&](QVariantMap& user) { user.insert(fastOperationsKey, stored); });
}

const FastOperation* FastOperations::fastOperationForIndex(std::size_t index) const
{
    // The pointer points into the list, which no shown method resizes after construction.
    return index < fastOperations_.size() ? &fastOperations_[index] : nullptr;
}

bool FastOperations::setField(std::size_t index, const std::function<void(FastOperationKey&)>& set)
{
    // An index outside the list changes nothing but still synchronizes, so the answer reports the
    // store write and not whether a field was set.
    if (index < fastOperations_.size())
        set(fastOperations_[index].key);
    return synchronize();
}

bool FastOperations::setRepositoryId(qint64 id, std::size_t index)
{
    return setField(index, [id](FastOperationKey& key) { key.repository_id = id; });
}

bool FastOperations::setCategoryId(qint64 id, std::size_t index)
{
    return setField(index, [id](FastOperationKey& key) { key.category_id = id; });
}

bool FastOperations::setCurrencyId(qint64 id, std::size_t index)
{
    return setField(index, [id](FastOperationKey& key) { key.currency_id = id; });
}

bool FastOperations::setComment(const QString& comment, std::size_t index)
{
    // The comment is captured by reference. setField calls the lambda before it returns, while the
    // argument is still alive.
    return setField(index, [&comment](FastOperationKey& key) { key.comment = comment; });
}
