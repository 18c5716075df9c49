#pragma once
// What the settling of unanswered additions read for an addition it sends again, as the
// addition's change-log row keeps it: the service's new objects of the addition's kind that no
// other addition was recognised in and the store does not hold (the object the addition's first
// request made may be one of them, changed since by another member), and whether this member
// changed the object since its addition first went out. Kept as a JSON text. Pure values.
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

struct SettlingRead {
    bool changedHere = false;
    QList<QVariantMap> objects;

    QString text() const;
    // An empty or unreadable text reads as nothing read.
    static SettlingRead fromText(const QString& text);
    // This read with `later` read again: its objects replace those of the same id, and the object
    // changed here when it did in either.
    SettlingRead readAgain(const SettlingRead& later) const;
    // The object with the service's id `serverId`, as read.
    std::optional<QVariantMap> object(qint32 serverId) const;
};
