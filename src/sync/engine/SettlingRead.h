#pragma once
// What the settling of unanswered additions read for an addition it sends again, as the
// addition's change-log row keeps it: whether this member changed the object since its addition
// first went out, and the service's objects read, when the row holds them itself. The settling
// keeps the objects it reads (the service's new objects of the addition's kind that no other
// addition was recognised in and the store does not hold; the object the addition's first
// request made may be one of them, changed since by another member) once for all the additions
// of the kind (SettlingReads), so such a row holds none; rows written before that hold them, as
// does the row of an object whose later change awaits the person's choice (that change alone,
// with the map this member's addition went out with when it undid that change: the service's
// copy equals it until someone changes the object again). Kept as a JSON text. Pure values.
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

struct SettlingRead {
    bool changedHere = false;
    QList<QVariantMap> objects;
    // The map the addition that undid the later change went out with; empty when not known.
    QString sent;

    QString text() const;
    // An empty or unreadable text reads as nothing read.
    static SettlingRead fromText(const QString& text);
    // This read with `later` read again: its objects replace those of the same id, and the object
    // changed here when it did in either.
    SettlingRead readAgain(const SettlingRead& later) const;
    // The object with the service's id `serverId`, as read.
    std::optional<QVariantMap> object(qint32 serverId) const;

    // One object read, as the settling reads keep it.
    static QString objectText(const QVariantMap& object);
    static QVariantMap objectFromText(const QString& text);
};
