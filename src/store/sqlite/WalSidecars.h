#pragma once
// The write-ahead log ("-wal") and shared-memory index ("-shm") beside a database file. A
// read-only connection to a database in WAL mode creates both when they are missing and cannot
// remove them when it closes, so a file that was only looked at would keep two new files beside
// it. This remembers which of them were there before, so that the ones the look created can be
// taken away again once its connection is closed. A log that holds anything is never removed.
#include <QString>

#include <array>

class WalSidecars {
public:
    explicit WalSidecars(const QString& databasePath);

    // Removes the files that were not there at construction; call once no connection is open.
    void removeCreated() const;

private:
    struct Sidecar {
        QString path;
        bool holdsData; // the log: committed transactions not yet copied into the database
        bool existed;
    };
    std::array<Sidecar, 2> sidecars_;
};
