#pragma once
// The store's schema history: the forward steps from an empty file to the current version, each
// fixed SQL text that is never edited once shipped (a change is a new step). PRAGMA user_version
// holds the number of steps applied; PRAGMA application_id marks the file as a store of ours.
#include <QString>
#include <QStringList>

class StoreSchema {
public:
    // Step i (0-based) brings the schema from version i to version i + 1.
    static const QStringList& steps();
    static int currentVersion();
    // Our mark in the file header, written when a store is created ("LWck" in ASCII).
    static constexpr int applicationId = 0x4C57636B;
    // Stores made before the mark existed carry none; their schema went no further than this.
    static constexpr int lastUnmarkedVersion = 2;
    // The names of the entity tables, which are also the entity names callers use.
    static const QStringList& entityNames();
};
