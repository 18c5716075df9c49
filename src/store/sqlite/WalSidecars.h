#pragma once
// The write-ahead log ("-wal") and shared-memory index ("-shm") beside a database file. A
// read-only connection to a database in WAL mode creates both when they are missing and cannot
// remove them when it closes. This remembers whether either was there before a look at the file,
// so that a file that is refused can be left as it was found.
//
// They are never removed by name: another connection (a second start of the program, a tool) may
// have opened the file meanwhile, and they are then its log and index. SQLite removes them itself
// when the last connection closes, under its exclusive lock on the file; while any other
// connection has the file open that lock is not had, and both stay.
#include <QString>

class WalSidecars {
public:
    explicit WalSidecars(const QString& databasePath);

    // For a refused file, once the look's connection is closed: when neither was there before
    // the look, a connection of our own reads the file and closes, and SQLite, as the last
    // connection, folds the log the look left (empty: nothing reaches the file) and removes both.
    // Whatever was there before the look is left alone.
    void removeCreated() const;

private:
    bool anyExists() const;

    QString databasePath_;
    bool existedBefore_;
};
