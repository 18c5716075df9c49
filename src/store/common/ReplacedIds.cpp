/*
 * Keeps a process-wide map from (store path, kind, old id) to new id behind one mutex. note and
 * replacement each take the lock for their single map step.
 */
#include "store/common/ReplacedIds.h"

#include <map>
#include <mutex>
#include <tuple>

namespace {

using Key = std::tuple<QString, qint32, qint32>; // store, kind, old id

std::mutex& guard()
{
    static std::mutex mutex;
    return mutex;
}

std::map<Key, qint32>& replaced()
{
    static std::map<Key, qint32> ids;
    return ids;
}

} // namespace

void ReplacedIds::note(const QString& storePath, qint32 kind, qint32 oldId, qint32 newId)
{
    std::lock_guard lock(guard());
    // A second note for the same old id overwrites the first. A lookup follows one step only, not
    // chains of replacements.
    replaced().insert_or_assign(Key{storePath, kind, oldId}, newId);
}

std::optional<qint32> ReplacedIds::replacement(const QString& storePath, qint32 kind, qint32 id)
{
    std::lock_guard lock(guard());
    const auto found = replaced().find(Key{storePath, kind, id});
    if (found == replaced().end())
        return std::nullopt;
    return found->second;
}
