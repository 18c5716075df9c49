// Codes, words and starting values of the object kinds.
#include "service/ObjectKind.h"

namespace {

// One row per kind: its code, the name it has in the data set file and the key that carries its
// family id.
struct KindInfo {
    ObjectKind kind;
    const char* fileName;
    const char* familyKey;
};

// Rows must stay in the enum's order because info() finds a row by its code minus one. Records and
// orders carry no family key, so their key is the empty string.
constexpr KindInfo kKinds[] = {
    {ObjectKind::Record, "record", ""},
    {ObjectKind::Source, "source", "budget_family_id"},
    {ObjectKind::Category, "category", "budget_family_id"},
    {ObjectKind::Place, "place", "budget_family_id"},
    {ObjectKind::Currency, "currency", "family_id"},
    {ObjectKind::Tag, "tag", "family_id"},
    {ObjectKind::Accum, "accum", "family_id"},
    {ObjectKind::Order, "order", ""},
};

const KindInfo& info(ObjectKind kind)
{
    // Turns the enum code into a zero-based row. For example, Currency (5) reads kKinds[4], the
    // "currency" row.
    return kKinds[static_cast<int>(kind) - 1];
}

} // namespace

namespace ObjectKinds {

QString fileName(ObjectKind kind)
{
    return QString::fromLatin1(info(kind).fileName);
}

std::optional<ObjectKind> fromFileName(const QString& name)
{
    // Walks the rows in order with an exact, case-sensitive comparison. A name that no row has
    // gives nullopt.
    for (const KindInfo& k : kKinds) {
        if (name == QLatin1String(k.fileName))
            return k.kind;
    }
    return std::nullopt;
}

std::optional<ObjectKind> fromDeleteWord(const QString& word)
{
    // Four words name records, and "repository" names places. Source, category and tag have no
    // word here, so deleting them by word always gives nullopt.
    static const QMap<QString, ObjectKind> words = {
        {"waste", ObjectKind::Record},  {"income", ObjectKind::Record},    {"move", ObjectKind::Record},
        {"change", ObjectKind::Record}, {"repository", ObjectKind::Place}, {"currency", ObjectKind::Currency},
        {"accum", ObjectKind::Accum},   {"order", ObjectKind::Order},
    };
    const auto it = words.find(word);
    if (it == words.end())
        return std::nullopt;
    return it.value();
}

QString familyKey(ObjectKind kind)
{
    return QString::fromLatin1(info(kind).familyKey);
}

FieldMap defaults(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Place:
        return {{"is_hidden", "f"}, {"is_for_duty", "f"}, {"is_autohide", "f"}, {"sort", "0"}, {"icon_id", "0"}};
    case ObjectKind::Category:
    case ObjectKind::Source:
        return {{"is_hidden", "f"}, {"is_for_duty", "f"}, {"is_autohide", "f"},
                {"sort", "0"},      {"icon_id", "0"},     {"parent_id", "-1"}};
    case ObjectKind::Currency:
        return {{"is_hidden", "f"}, {"is_default", "f"}, {"is_autoupdate", "f"}, {"course", "1"}};
    case ObjectKind::Tag:
        return {{"is_hidden", "f"}, {"is_family", "t"}, {"sort", "0"}};
    case ObjectKind::Record:
        return {{"is_duty", "f"}};
    case ObjectKind::Order:
        return {{"is_family", "t"}};
    case ObjectKind::Accum:
        return {{"is_family", "t"}, {"is_accum", "f"}, {"priority", "0"}};
    }
    // Reached only by a value outside the named cases, which starts with no fields.
    return {};
}

QString identString(qint64 userId)
{
    // The width 12 is a minimum and does not truncate. For example, user 42 gives "1" +
    // "000000000042" = "1000000000042", which is thirteen characters.
    return QStringLiteral("1") + QStringLiteral("%1").arg(userId, 12, 10, QLatin1Char('0'));
}

} // namespace ObjectKinds
