#pragma once
// Folders that hold the user's data and settings. Every folder made here is the owner's alone
// (0700): the files inside are private, and the folders should not show even their names to
// other users of the machine.
#include <QString>

class PrivateDirectory {
public:
    // Makes `path` and each missing folder above it owner-only; existing folders are left as
    // they are. True when `path` exists afterwards.
    static bool make(const QString& path);
    // As make(), and others lose their access to `path` even when it existed (an older start
    // may have made it readable to everyone); the owner's own access is left as it is.
    static bool makeOwn(const QString& path);
};
