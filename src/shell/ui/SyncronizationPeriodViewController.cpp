/*
 * Builds a check list from the period keys, translated one by one in the same order, so a row
 * number equals its key's index. A tapped row goes to the callback given at construction.
 */
#include "shell/ui/SyncronizationPeriodViewController.h"

#include "platform/Localization.h"

namespace {

// Keeps the order of the keys, so the text at index i translates the key at index i; an empty list
// gives an empty list.
QStringList localized(const QStringList& keys)
{
    QStringList texts;
    for (const QString& key : keys)
        texts << Localized(key);
    return texts;
}

} // namespace

QStringList SyncronizationPeriodViewController::periodKeys()
{
    // A row's index is the value handed back, so inserting or reordering keys changes what each
    // choice means to the receiver.
    return {QStringLiteral("None"),
            QStringLiteral("Every minute"),
            QStringLiteral("Every 2 minutes"),
            QStringLiteral("Every 5 minutes"),
            QStringLiteral("Every 10 minutes"),
            QStringLiteral("Every hour"),
            QStringLiteral("On exit in background")};
}

SyncronizationPeriodViewController::SyncronizationPeriodViewController(int selectedRow,
                                                                       std::function<void(quint32)> unwind,
                                                                       QWidget* parent)
    : CheckListViewController(localized(periodKeys()), selectedRow, parent)
    , unwind_(std::move(unwind))
{
    setTitle(Localized(QStringLiteral("Synchronization")));
}

void SyncronizationPeriodViewController::chosen(int row)
{
    // The callback must be set: calling an empty std::function throws std::bad_function_call.
    unwind_(quint32(row));
}
