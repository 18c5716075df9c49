#pragma once
// The client ids a synchronisation replaced with the service's ids in a store, for the screens'
// writes. A screen holds an object's id from its last read; a run may give the object the
// service's id between that read and the screen's write (the write waits for the run's save, or
// the screen has not reloaded yet), and the write then reaches the object under its new id
// instead of finding nothing and losing the person's edit. Kept for the process's life, per store
// file and change-log kind (ChangeListCD's object types); safe from any thread.
#include <QString>
#include <QtGlobal>

#include <optional>

class ReplacedIds {
public:
    // `oldId` of `kind` became `newId` in the store at `storePath`.
    static void note(const QString& storePath, qint32 kind, qint32 oldId, qint32 newId);
    // The id `id` of `kind` was replaced by in the store at `storePath`, if it was.
    static std::optional<qint32> replacement(const QString& storePath, qint32 kind, qint32 id);
};
