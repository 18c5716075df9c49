#pragma once
// One place, category or source (by its objectType), its server dictionary, the upload form of a
// place, and the upkeep that keeps the numeric id copies of its records and saved balances equal
// to its `moId` after the service has replaced it.
#include "store/entities/RepositoryObject.h"
#include "store/entities/RowRef.h"
#include "store/sqlite/StoreError.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

class SqliteConnection;

struct MyObject {
    qint64 pk = 0;
    qint32 moId = 0;
    QString name;
    qint32 sort = 0;
    bool isHidden = false;
    bool isForDuty = false;
    bool isAutohide = false;
    qint32 iconId = 0;
    QByteArray iconData;
    qint64 nuid = 0; // owner of a personal purse; 0 for a shared place
    RowRef parent;
    RowRef objectType;

    void setDataFromDictionary(const QVariantMap& dictionary);
    // `parentMoId` is the parent's id, nothing for a top-level object.
    RepositoryObject getRepositoryObject(std::optional<qint32> parentMoId) const;

    // None of these saves: they run inside the caller's open transaction.
    StoreStatus updateRecordsAccountId(SqliteConnection& connection) const;
    StoreStatus updateRecordsObjectId(SqliteConnection& connection) const;
    StoreStatus updateBalanceForRepositRepId(SqliteConnection& connection) const;
};
