/*
 * Converts the widget's fast-operation templates between stored dictionaries and the struct, and
 * builds or repairs them from a FastOperationsDataSource. fromStored checks what the widget will
 * show. dictionaryValue writes back only the fields that are set. repair looks each id up again
 * and falls back to the data source's default when it is unknown.
 */
#include "entry/sharedstore/FastOperation.h"

#include "entry/sharedstore/FastOperationsDataSource.h"

#include <functional>

namespace {

void insertWhenSet(QVariantMap& dictionary, const char* key, const QString& value)
{
    // A null QString means unset and is left out. An empty but non-null name is still written.
    if (!value.isNull())
        dictionary.insert(QLatin1String(key), value);
}

// The name of `id`; when it has none, `id` becomes the default and its name is looked up.
QString nameOrDefault(qint64& id, qint64 defaultId, const std::function<QString(qint64)>& nameOf)
{
    // A null name means nameOf does not know the id. For example, with repository 7 no longer
    // offered and default 3, the id becomes 3 and the name is looked up for 3. If 3 is unknown
    // too, the null name is returned with id 3.
    QString name = nameOf(id);
    if (name.isNull()) {
        id = defaultId;
        name = nameOf(id);
    }
    return name;
}

} // namespace

std::optional<FastOperation> FastOperation::fromStored(const QVariant& stored)
{
    // A value that is not a map, such as a string, is rejected rather than read as an empty
    // template.
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap dictionary = stored.toMap();
    FastOperation operation{FastOperationKey::fromDictionary(dictionary),
                            dictionary.value(QStringLiteral("repository_name")).toString(),
                            dictionary.value(QStringLiteral("category_name")).toString(),
                            dictionary.value(QStringLiteral("currency_name")).toString(), QByteArray()};
    const FastOperationKey& key = operation.key;
    // An absent name key reads as a null string, so these checks reject templates without names.
    // An empty but present name passes.
    if (key.category_id == 0 || key.currency_id == 0 || key.repository_id == 0 || operation.repositoryName.isNull() ||
        operation.categoryName.isNull())
        return std::nullopt;
    // A missing icon becomes an empty QByteArray.
    operation.repositoryIcon = dictionary.value(QStringLiteral("repository_icon")).toByteArray();
    return operation;
}

FastOperation FastOperation::fromDataSource(const FastOperationsDataSource& dataSource)
{
    // Unlike fromStored, nothing is validated here. Names the data source does not know stay null.
    FastOperation operation;
    operation.key =
        FastOperationKey{dataSource.fastOperationsDefaultRepositoryId(), dataSource.fastOperationsDefaultCategoryId(),
                         dataSource.fastOperationsDefaultCurrencyId(), QString()};
    operation.categoryName = dataSource.fastOperationsCategoryName(operation.key.category_id);
    operation.currencyName = dataSource.fastOperationsCurrencyName(operation.key.currency_id);
    operation.repositoryName = dataSource.fastOperationsRepositoryName(operation.key.repository_id);
    operation.repositoryIcon = dataSource.fastOperationsRepositoryIcon(operation.key.repository_id);
    return operation;
}

QVariantMap FastOperation::dictionaryValue() const
{
    QVariantMap dictionary = key.dictionaryValue();
    insertWhenSet(dictionary, "repository_name", repositoryName);
    insertWhenSet(dictionary, "category_name", categoryName);
    insertWhenSet(dictionary, "currency_name", currencyName);
    // An empty icon is left out, and fromStored reads a missing icon back as empty.
    if (!repositoryIcon.isEmpty())
        dictionary.insert(QStringLiteral("repository_icon"), repositoryIcon);
    return dictionary;
}

void FastOperation::repair(const FastOperationsDataSource& dataSource)
{
    repositoryName = nameOrDefault(key.repository_id, dataSource.fastOperationsDefaultRepositoryId(),
                                   [&](qint64 id) { return dataSource.fastOperationsRepositoryName(id); });
    // Looked up after the id may have been replaced by the default, so the icon matches the place
    // finally chosen.
    repositoryIcon = dataSource.fastOperationsRepositoryIcon(key.repository_id);
    categoryName = nameOrDefault(key.category_id, dataSource.fastOperationsDefaultCategoryId(),
                                 [&](qint64 id) { return dataSource.fastOperationsCategoryName(id); });
    currencyName = nameOrDefault(key.currency_id, dataSource.fastOperationsDefaultCurrencyId(),
                                 [&](qint64 id) { return dataSource.fastOperationsCurrencyName(id); });
}
