#pragma once
// The application's answer to "which places, categories and currencies can a fast operation
// still use": the visible currencies, the visible non-debt categories and the places offered
// for selection, each by id with its name, plus the default place, category and currency (-2
// when there is none) and the places' icons.
//
// Read from the screens' storages, which belong to the main thread, once at construction: the
// snapshot is then safe to use on the engine's queue, where the widget import runs.
#include "entry/sharedstore/FastOperationsDataSource.h"

#include <QHash>

class UICoreDataManage;
class UICoreDataStorage;

class DefaultFastOperationsDataSource final : public FastOperationsDataSource {
public:
    // Main thread only.
    DefaultFastOperationsDataSource(UICoreDataStorage& storage, UICoreDataManage& places);

    qint32 fastOperationsDefaultRepositoryId() const override { return defaultRepositoryId_; }
    qint32 fastOperationsDefaultCategoryId() const override { return defaultCategoryId_; }
    qint64 fastOperationsDefaultCurrencyId() const override { return defaultCurrencyId_; }
    QString fastOperationsCategoryName(qint64 id) const override { return nameIn(categories_, id); }
    QString fastOperationsCurrencyName(qint64 id) const override { return nameIn(currencies_, id); }
    QString fastOperationsRepositoryName(qint64 id) const override { return nameIn(repositories_, id); }
    QByteArray fastOperationsRepositoryIcon(qint64 id) const override { return icons_.value(id); }

private:
    // The name of an offered id ("" for one without a name); null for an id not offered.
    static QString nameIn(const QHash<qint64, QString>& names, qint64 id);

    QHash<qint64, QString> currencies_;
    QHash<qint64, QString> categories_;
    QHash<qint64, QString> repositories_;
    QHash<qint64, QByteArray> icons_;
    qint32 defaultRepositoryId_ = -2;
    qint32 defaultCategoryId_ = -2;
    qint64 defaultCurrencyId_ = -2;
};
