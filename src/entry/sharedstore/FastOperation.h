#pragma once
// One fast-operation template of the widget: its key and the names (and place icon, PNG data)
// the widget shows. A stored template is valid only with all three ids non-zero and with the
// place's and the category's names; the currency's name is optional.
#include "entry/sharedstore/FastOperationKey.h"

#include <QByteArray>

#include <optional>

class FastOperationsDataSource;

struct FastOperation {
    FastOperationKey key;
    QString repositoryName;
    QString categoryName;
    QString currencyName;
    QByteArray repositoryIcon;

    // Nothing for a value that is not a dictionary or not a valid template.
    static std::optional<FastOperation> fromStored(const QVariant& stored);
    // The data source's defaults and their names.
    static FastOperation fromDataSource(const FastOperationsDataSource& dataSource);
    // The key's dictionary and each name (and the icon) that is set.
    QVariantMap dictionaryValue() const;
    // Looks the names and the icon up again, each id that is not offered any more replaced by
    // the data source's default first.
    void repair(const FastOperationsDataSource& dataSource);
};
