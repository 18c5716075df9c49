// The passcode view over a window under the offscreen platform, driven by its real fields and
// buttons: a new code set and then asked for, the fourth digit that checks at once, a hundred
// wrong codes with no limit, letters and a pasted run of digits, going back with Backspace, the
// old code confirmed before the lock goes off, and Cancel of a new code.
#include "fakes/RecordingAlertPresenter.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "platform/Localization.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shell/PassCodeStore.h"
#include "shell/ui/PassCode.h"
#include "shell/ui/WindowLock.h"
#include "support/EventLoop.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PassCodeScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        clear();
        // Something the keyboard could reach under the lock.
        window.addWidget(new QLineEdit(QStringLiteral("Остатки: 1 200,00")));
        window.resize(375, 667);
        window.show();
    }

    void TearDown() override { clear(); }

    static void clear()
    {
        AppSettingsScanner::sharedAppSettings().setIsPassCode(false);
        PassCodeStore::remove();
    }

    // The view as the lock shows it, with the stored code and the switch as given.
    PassCode& show(const QString& stored, bool switchOn)
    {
        if (!stored.isEmpty())
            PassCodeStore::store(stored);
        AppSettingsScanner::sharedAppSettings().setIsPassCode(switchOn);
        lock.invokePassCodeView();
        return *lock.passCode();
    }

    QLineEdit* field(int number) const { return lock.passCode()->passCodeITextItem(number); }
    QLineEdit* focused() const { return qobject_cast<QLineEdit*>(window.focusWidget()); }
    // Types into whichever field has the focus, one key at a time.
    void type(const QString& keys)
    {
        for (const QChar key : keys)
            QTest::keyClick(focused(), key.toLatin1());
    }
    QStringList digits() const
    {
        QStringList texts;
        for (int number = 1; number <= 4; ++number)
            texts << field(number)->text();
        return texts;
    }
    // Alerts reach the presenter through the event loop.
    QStringList visibleMessages() const
    {
        EXPECT_TRUE(waitFor("an alert to show", [this] { return !alerts.visible().empty(); }));
        QStringList messages;
        for (const auto id : alerts.visible())
            messages << alerts.alert(id).message;
        return messages;
    }

    const QString empty = PassCode::emptyMarker;
    RecordingAlertPresenter alerts;
    QStackedWidget window;
    WindowLock lock{window};
};

TEST_F(PassCodeScreenTest, ANewCodeIsSetWithTheButtonAndThenOpensTheLockAtItsFourthDigit)
{
    PassCode& view = show({}, true);
    EXPECT_EQ(view.titleTextLabel()->text(), Localized(QStringLiteral("Enter new passcode")));
    EXPECT_TRUE(view.buttomPassCode()->isHidden());
    EXPECT_FALSE(view.closePassCode()->isHidden());
    EXPECT_TRUE(view.backgroundImage()->pixmap().isNull()) << "nothing to hide behind a blur yet";
    EXPECT_EQ(digits(), QStringList(4, empty));

    type(QStringLiteral("2468"));
    EXPECT_TRUE(lock.isPassCodeViewShown()) << "a new code waits for the button";
    EXPECT_EQ(digits(), (QStringList{"2", "4", "6", "8"}));
    EXPECT_EQ(field(4)->echoMode(), QLineEdit::Normal) << "a new code is shown as typed";
    view.buttonNewPassCode()->click();
    EXPECT_FALSE(lock.isPassCodeViewShown());
    EXPECT_TRUE(PassCodeStore::matches(QStringLiteral("2468")));
    EXPECT_FALSE(UserDefaults::standard().stringForKey(QStringLiteral("passCode")).contains(QStringLiteral("2468")));

    int completed = 0;
    QObject::connect(&view, &PassCode::passCodeCompleted, [&completed] { ++completed; });
    lock.invokePassCodeView();
    EXPECT_EQ(view.titleTextLabel()->text(), Localized(QStringLiteral("Enter passcode")));
    EXPECT_FALSE(view.backgroundImage()->pixmap().isNull()) << "the window blurred behind the view";
    type(QStringLiteral("246"));
    EXPECT_EQ(field(3)->echoMode(), QLineEdit::Password);
    type(QStringLiteral("8"));
    EXPECT_FALSE(lock.isPassCodeViewShown()) << "the fourth digit checks without a tap";
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(digits(), QStringList(4, empty));
}

TEST_F(PassCodeScreenTest, AHundredWrongCodesAreEachRefusedAndTheRightOneStillOpens)
{
    show(QStringLiteral("1111"), true);
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (int number = 1; number <= 4; ++number)
            QTest::keyClick(field(number), '2');
        ASSERT_EQ(visibleMessages(), QStringList{Localized(QStringLiteral("InvalidPassCode"))}) << attempt;
        const std::vector<RecordingAlertPresenter::AlertId> shown = alerts.visible();
        alerts.press(shown.front(), Localized(QStringLiteral("Ok")));
        EXPECT_EQ(digits(), QStringList(4, empty));
    }
    EXPECT_TRUE(lock.isPassCodeViewShown());
    EXPECT_TRUE(waitFor("the first field to get the focus back", [this] { return focused() == field(1); }));
    type(QStringLiteral("1111"));
    EXPECT_FALSE(lock.isPassCodeViewShown());
}

TEST_F(PassCodeScreenTest, LettersAreRefusedAndAPastedRunFillsTheFieldsUpToTheFourth)
{
    show(QStringLiteral("1357"), true);
    type(QStringLiteral("a"));
    EXPECT_EQ(visibleMessages(), QStringList{Localized(QStringLiteral("Only numbers"))});
    EXPECT_EQ(digits(), QStringList(4, empty));
    EXPECT_EQ(focused(), field(1));

    QGuiApplication::clipboard()->setText(QStringLiteral("13a5"));
    QTest::keySequence(focused(), QKeySequence::Paste);
    EXPECT_EQ(digits(), QStringList(4, empty)) << "a paste with a letter is refused whole";
    EXPECT_TRUE(waitFor("the second alert to show", [this] { return alerts.visible().size() == 2; }));

    QGuiApplication::clipboard()->setText(QStringLiteral("13579"));
    QTest::keySequence(focused(), QKeySequence::Paste);
    EXPECT_FALSE(lock.isPassCodeViewShown()) << "four digits taken and checked, the fifth dropped";
}

TEST_F(PassCodeScreenTest, BackspaceMovesBackWithoutClearingTheFieldBefore)
{
    show({}, true);
    QTest::keyClick(focused(), Qt::Key_Backspace);
    EXPECT_EQ(focused(), field(1));
    type(QStringLiteral("12"));
    EXPECT_EQ(focused(), field(3));
    QTest::keyClick(focused(), Qt::Key_Backspace);
    EXPECT_EQ(focused(), field(2));
    EXPECT_EQ(digits(), (QStringList{"1", "2", empty, empty}));
    QTest::keyClick(focused(), Qt::Key_Backspace);
    EXPECT_EQ(digits(), (QStringList{"1", empty, empty, empty}));
    EXPECT_EQ(focused(), field(1));

    // Tab goes round the view and never reaches the screen under it.
    for (int press = 0; press < 8; ++press) {
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(lock.passCode()->isAncestorOf(window.focusWidget())) << press;
    }
    field(1)->setFocus();

    // A code with a gap goes nowhere: the first empty field is asked for.
    type(QStringLiteral("9"));
    QTest::keyClick(field(4), '4');
    lock.passCode()->buttonNewPassCode()->click();
    EXPECT_EQ(digits(), (QStringList{"9", empty, empty, "4"}));
    EXPECT_EQ(focused(), field(2));
    EXPECT_FALSE(PassCodeStore::isSet());
}

TEST_F(PassCodeScreenTest, TheOldCodeConfirmsTheLockGoingOff)
{
    PassCode& view = show(QStringLiteral("1357"), false);
    type(QStringLiteral("1358"));
    EXPECT_EQ(visibleMessages(), QStringList{Localized(QStringLiteral("InvalidPassCode"))});
    EXPECT_TRUE(PassCodeStore::isSet());
    alerts.press(alerts.visible().front(), Localized(QStringLiteral("Ok")));

    for (int number = 1; number <= 4; ++number)
        QTest::keyClick(field(number), "1357"[number - 1]);
    EXPECT_FALSE(lock.isPassCodeViewShown());
    EXPECT_FALSE(PassCodeStore::isSet());
    EXPECT_TRUE(view.isFirstEnterPass()) << "ready for a new code";
}

TEST_F(PassCodeScreenTest, CancellingANewCodeSwitchesTheLockOffAndTellsTheSettings)
{
    int told = 0;
    NotificationCenter::defaultCenter().addObserver(&told, PassCode::closeNotificationName,
                                                    [&told](const Notification&) { ++told; });
    show({}, true).closePassCode()->click();
    NotificationCenter::defaultCenter().removeObserver(&told);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(AppSettingsScanner::sharedAppSettings().isPassCode());
    EXPECT_FALSE(lock.isPassCodeViewShown());
    EXPECT_FALSE(PassCodeStore::isSet());
}

} // namespace
