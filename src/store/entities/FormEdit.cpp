/*
 * Compares the saved values with the read ones key by key; a key present only in `read` is
 * ignored. onto then lays those differences over the current values.
 */
#include "store/entities/FormEdit.h"

namespace FormEdit {

QVariantMap changed(const QVariantMap& read, const QVariantMap& saved)
{
    QVariantMap changed;
    for (auto value = saved.cbegin(); value != saved.cend(); ++value) {
        const auto before = read.constFind(value.key());
        if (before == read.cend() || *before != value.value())
            changed.insert(value.key(), value.value());
    }
    return changed;
}

QVariantMap onto(QVariantMap now, const QVariantMap& read, const QVariantMap& saved)
{
    // QVariantMap::insert overwrites keys already in `now`, so the form wins. For example, now
    // {a:1, b:2}, read {a:1} and saved {a:3} give {a:3, b:2}.
    now.insert(changed(read, saved));
    return now;
}

} // namespace FormEdit
