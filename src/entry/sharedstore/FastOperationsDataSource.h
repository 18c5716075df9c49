#pragma once
// Where fast operations get the names and defaults of the places, categories and currencies the
// user can still choose (the application's store; the widget has none). A name lookup answers a
// null text for an id that is not offered any more (hidden, removed); -2 stands for "no default".
#include <QByteArray>
#include <QString>

class FastOperationsDataSource {
public:
    virtual ~FastOperationsDataSource() = default;
    virtual qint32 fastOperationsDefaultRepositoryId() const = 0;
    virtual qint32 fastOperationsDefaultCategoryId() const = 0;
    virtual qint64 fastOperationsDefaultCurrencyId() const = 0;
    virtual QString fastOperationsCategoryName(qint64 id) const = 0;
    virtual QString fastOperationsCurrencyName(qint64 id) const = 0;
    virtual QString fastOperationsRepositoryName(qint64 id) const = 0;
    // PNG data of the place's icon; empty when it has none.
    virtual QByteArray fastOperationsRepositoryIcon(qint64 id) const = 0;
};
