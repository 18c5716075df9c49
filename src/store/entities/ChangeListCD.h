#pragma once
// One entry of the local change log (the local changes not yet uploaded) and its upload form.
#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

struct ChangeListCD {
    enum Action : qint32 { add = 1, change = 2, remove = 3 };
    enum ObjectTypeId : qint32 { record = 1, place = 4, currency = 5, purchase = 7, purchaseGroup = 8 };

    qint64 pk = 0;
    qint32 moId = 0;
    qint32 actionId = 0;
    std::optional<qint32> objectId;
    qint32 objectTypeId = 0;
    QString typeChanged; // "waste", "income", "move", "change", "repository", "currency", "accum", "order"
    QDateTime date;
    qint64 userId = 0;
    bool syncInProgress = false;
    // The map the object's addition was last sent with, while its answer is awaited; empty when
    // no addition of the object is on its way (see ChangeLogUpload).
    QString sentAddition;
    // The map the object's change was last sent with while its answer is awaited; it stays when
    // the row is handed back for the conflict check, until the change is answered or dropped.
    QString sentChange;
    // Of an addition sent again: that it was, and whether the object changed here since its
    // addition first went out; the service's objects the settling read, one of which the answer
    // may name after the addition's values undid another member's later change there, are kept
    // once per kind (SettlingReads), or here in a row written before they were.
    // Of an object whose such later change awaits the person's choice against this member's own
    // change: that later change. Empty otherwise (see ChangeLogUpload).
    QString settlingRead;

    QVariantMap getChangeListDictionary() const;
    static QString getStringFromDate(const QDateTime& date);
};
