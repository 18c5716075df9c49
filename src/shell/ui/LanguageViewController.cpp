/*
 * A two-row check list (English, Russian) whose chosen() passes the tapped row to unwind_,
 * together with whether it differs from the row checked at open.
 */
#include "shell/ui/LanguageViewController.h"

#include "platform/Localization.h"

LanguageViewController::LanguageViewController(int selectedRow, std::function<void(int, bool)> unwind, QWidget* parent)
    : CheckListViewController({Localized(QStringLiteral("English")), Localized(QStringLiteral("Russian"))}, selectedRow,
                              parent)
    , openedWith_(selectedRow)
    , unwind_(std::move(unwind))
{
    setTitle(Localized(QStringLiteral("Language")));
}

void LanguageViewController::chosen(int row)
{
    // Opened with row 0, a tap on row 1 gives (1, true) and a tap on row 0 gives (0, false).
    unwind_(row, row != openedWith_);
}
