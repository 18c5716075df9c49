/*
 * Decides on the calling thread whether pasteboard text is a bank SMS not taken before, and queues
 * accepted text as a waiting SMS item on the engine's queue. takeText and latestSmsText share
 * latestSmsText_ under mutex_, and the text is saved in the per-user state under the key
 * latestSmsText. queue is static and touches no member, so it can run for text taken by any
 * instance.
 */
#include "sync/intake/PasteboardSmsQueue.h"

#include "foundation/GlobalState.h"
#include "foundation/UserStateDictionary.h"
#include "platform/Clock.h"
#include "platform/DispatchQueue.h"
#include "smsimport/core/SmsSynchronization.h"
#include "smsimport/core/SmsSynchronizationSettings.h"
#include "smsimport/core/SmsText.h"
#include "store/common/StoreEvents.h"
#include "store/engine/CoreDataManage.h"
#include "sync/protocol/SyncLog.h"

namespace {

const QString latestSmsTextKey = QStringLiteral("latestSmsText");

} // namespace

bool PasteboardSmsQueue::wantsPasteboard()
{
    // A null ident string means no one is logged in.
    return !currentUserIdentString().isNull() && SmsSynchronizationSettings::shared().enabled();
}

std::optional<QString> PasteboardSmsQueue::takeText(const QString& pasteboardText)
{
    const QString text = smsText(pasteboardText);
    if (!SmsSynchronization::isValidSmsText(text))
        return std::nullopt;
    const QString ident = currentUserIdentString();
    // The load, comparison and update happen under one lock, so two callers cannot both take the
    // same text.
    std::lock_guard lock(mutex_);
    if (!latestSmsText_)
        latestSmsText_ = UserStateDictionary::value(ident, latestSmsTextKey).toString();
    if (text == *latestSmsText_)
        return std::nullopt;
    // The text counts as taken as soon as it is saved here, even if the queued store write fails
    // later.
    latestSmsText_ = text;
    UserStateDictionary::setValueForKey(ident, latestSmsTextKey, text);
    return text;
}

void PasteboardSmsQueue::queue(DispatchQueue& dbqueue, CoreDataManage& dbManager, const QString& text)
{
    dbqueue.async([&dbManager, text] {
        // The user is read on the queue when the block runs; with none, the text is dropped and
        // not retried.
        const std::optional<User>& user = dbManager.currentUser();
        if (!user)
            return;
        const StoreStatus stored = SmsSynchronization(dbManager).addSmsTextForUserAndDateAndStatus(
            text, *user, Clock::shared().now(), SmsSynchronization::queued);
        if (!stored) {
            qCWarning(lwSync) << "pasteboard text not queued:" << stored.error().message;
            return;
        }
        // The SMS history on screen lists the new item at once, as after any other write.
        StoreEvents::shared().announce(StoreEvents::smsItems);
    });
}

QString PasteboardSmsQueue::latestSmsText() const
{
    std::lock_guard lock(mutex_);
    return latestSmsText_.value_or(QString());
}
