#pragma once
// One stored operation or one side of a transfer or exchange: its server dictionary both ways,
// its date texts, and how a screen's RecordObject becomes its fields and relationships.
#include "store/entities/RecordObject.h"
#include "store/entities/RowRef.h"
#include "store/sqlite/StoreError.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QVariantMap>

#include <vector>

class SqliteConnection;

struct Record {
    enum OperationType : qint32 { income = 2, expense = 3, transfer = 4, exchange = 5 };

    qint64 pk = 0;
    qint32 moId = 0;
    double difference = 0.0; // signed, currency units; outgoing sides negative
    qint32 operationType = 0;
    QDateTime operationDate;
    QString comment;
    qint32 accountId = 0; // copy of account's moId
    qint32 objectId = 0; // copy of object's moId
    qint32 currencyID = 0; // copy of currency's moId
    bool isDuty = false;
    bool isCurrencyChange = false;
    qint32 moveId = 0;
    qint32 changeId = 0;
    RowRef account;
    RowRef object;
    RowRef currency;
    RowRef user;

    // The operation date is read in `zone`: the system's, looked up once for a whole list.
    void setDataFromDictionary(const QVariantMap& dictionary, const QTimeZone& zone);
    // The upload dictionary. The related ids are the numeric copies, which equal the related
    // rows' moId; a key whose relationship or value is missing is left out.
    QVariantMap getDictionaryFromRecord() const;

    // Resolves place, category or counter object, and currency by their ids, in that order.
    // The first that finds nothing fails with the reason text, and nothing is set.
    StoreStatus setBundlesForSelf(SqliteConnection& connection, const RecordObject& object);
    // Its values as an operation's form holds them (no user).
    RecordObject recordObject() const;
    // setBundlesForSelf, then the fields; moId, operationDate and user are the caller's.
    StoreStatus setDataFromRecordObject(SqliteConnection& connection, const RecordObject& object);

    QString time() const; // "HH:mm" of operationDate

    static QString makeSumWithoutDot(double amount);
    // "yyyy-MM-dd HH:mm:ss", the service's and the CSV's date form.
    static QString getStringFromDate(const QDateTime& date);
    static QDateTime getDateFromString(const QString& text);
    // "dd.MM.yyyy" (the class-level date text).
    static QString getDayStringFromDate(const QDateTime& date);
};

// The total of a list of records on screen: their differences summed, then rounded to cents;
// 0 for none.
double sumRecordDifferences(const std::vector<Record>& records);
