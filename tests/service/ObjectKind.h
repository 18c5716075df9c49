#pragma once
// The kinds of family objects the service keeps, with the codes and words they travel under:
// the change list's type code, the deleteObject type words, the list method that returns them,
// the family key their dictionaries carry, and the values a new object starts with.
#include <QMap>
#include <QString>
#include <optional>

enum class ObjectKind {
    Record = 1,
    Source = 2,
    Category = 3,
    Place = 4,
    Currency = 5,
    Tag = 6,
    Accum = 7,
    Order = 8,
};

using FieldMap = QMap<QString, QString>;

namespace ObjectKinds {

// Name used in the data set file ("record", "place", ...).
QString fileName(ObjectKind kind);
std::optional<ObjectKind> fromFileName(const QString& name);

// The kind a deleteObject type word names ("waste", "income", "move", "change", "repository", ...).
std::optional<ObjectKind> fromDeleteWord(const QString& word);

// Key that carries the family id in this kind's dictionaries; empty for records and orders.
QString familyKey(ObjectKind kind);

// Values every dictionary of this kind carries unless set: booleans whose absence the
// application reads as "yes" must always travel as "t"/"f".
FieldMap defaults(ObjectKind kind);

// "1" followed by the user id padded to 12 digits, as the service writes user ids.
QString identString(qint64 userId);

} // namespace ObjectKinds
