#pragma once
// Bank SMS texts the user copied: when the application becomes active the pasteboard's text is
// cleaned and, when it looks like a bank SMS and is not the text taken last time, queued as a
// waiting SMS item for the next run's parse request. No run is started here.
//
// The last text taken ("latestSmsText") is kept in memory and in the per-user state, so the same
// text copied once is queued once, across restarts too. Deciding runs on the calling (main)
// thread; the store write is queued on the engine's queue and never waited for.
#include <QString>

#include <mutex>
#include <optional>

class CoreDataManage;
class DispatchQueue;

class PasteboardSmsQueue {
public:
    // Whether the pasteboard is worth reading: someone is logged in and SMS import is on.
    static bool wantsPasteboard();

    // The cleaned text when it is to be queued, remembered as the last one taken; nothing for
    // an empty, invalid (isValidSmsText) or already taken text.
    std::optional<QString> takeText(const QString& pasteboardText);

    // Stores the text as a waiting item of the manager's current user, dated when it is
    // written; nothing without a current user.
    static void queue(DispatchQueue& dbqueue, CoreDataManage& dbManager, const QString& text);

    QString latestSmsText() const;

private:
    mutable std::mutex mutex_;
    // Loaded from the per-user state when first needed; kept when the user changes.
    std::optional<QString> latestSmsText_;
};
