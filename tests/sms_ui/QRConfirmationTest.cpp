// The receipt messages queue up: the second shows only once the first has closed; the rules
// message's link opens the rules page; the confirmation closes by itself.
#include "smsimport/ui/receipt/QRConfirmation.h"

#include "fakes/DesktopUrlRecorder.h"
#include "platform/Localization.h"
#include "smsimport/ui/TappedTextView.h"
#include "support/EventLoop.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The dialog's first push button, used as its OK; null when no dialog is given.
QPushButton* okButton(QDialog* dialog)
{
    return dialog ? dialog->findChild<QPushButton*>() : nullptr;
}

} // namespace

TEST(QRConfirmationTest, MessagesShowOneAfterAnotherAndTheConfirmationClosesByItself)
{
    Localization::setLanguage(QStringLiteral("ru"));
    // One shared queue, so messages from any caller wait on each other.
    QRConfirmation& messages = QRConfirmation::shared();
    DesktopUrlRecorder desktop;
    const std::vector<QUrl>& opened = desktop.received;

    messages.showConfirmationMessage();
    messages.showReceiptsWithoutRulesMessage();
    QDialog* first = messages.shownDialog();
    ASSERT_NE(first, nullptr);
    // Both queued messages count, the one on screen included.
    EXPECT_EQ(messages.pendingCount(), 2u);
    EXPECT_NE(first->findChild<QLabel*>(), nullptr);
    EXPECT_EQ(first->findChild<TappedTextView*>(), nullptr); // the confirmation, not the rules
    okButton(first)->click();
    // The rules message appears only after the confirmation closes, so this waits for a dialog
    // other than the first.
    ASSERT_TRUE(waitUntil([&] { return messages.shownDialog() && messages.shownDialog() != first; }, 5000));

    QDialog* rules = messages.shownDialog();
    auto* text = rules->findChild<TappedTextView*>();
    ASSERT_NE(text, nullptr);
    // Waits for the window to be on screen so the character rectangle maps to where the click
    // lands.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rules));
    const LinkedText linked = LinkedText::parse(Localized("QR код операции требуют правил"));
    // Clicks at the centre of the first character of the link parsed from the same localized text.
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, text->characterRect(linked.linkStart).center());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].query(), QStringLiteral("module=v2_tamLedgPrivateImport&action=rules&check=1"));
    EXPECT_EQ(messages.shownDialog(), rules); // the rules stay until closed
    okButton(rules)->click();
    ASSERT_TRUE(waitUntil([&] { return messages.shownDialog() == nullptr; }, 5000));
    EXPECT_EQ(messages.pendingCount(), 0u);

    messages.showConfirmationMessage();
    ASSERT_NE(messages.shownDialog(), nullptr);
    // Shown alone, the confirmation closes without a click within the wait.
    EXPECT_TRUE(waitUntil([&] { return messages.shownDialog() == nullptr; }, 30000));
    EXPECT_EQ(messages.pendingCount(), 0u);
}
