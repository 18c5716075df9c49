// The lock over a window that has other windows open, with real windows, keys and clicks: a form
// sheet with something typed in it, an alert over it, a popover and a menu are gone while the
// cover or the passcode view is up (an alert asked for meanwhile too), keys reach only the
// passcode view, whose own alerts still show; once the lock is gone every window but the menu is
// back as it was, typing included, and its screens heard nothing; the keys come back to the control
// that held them, or that a screen gave them to under the lock, or, that control gone meanwhile
// or none holding them, to the screen's first control. A fingerprint check keeps the cover however
// soon the window comes back, and after one without a verdict the passcode opens.
// The window leaves and comes back as a person makes it (minimised, another window in front,
// restored), with the time away on a clock the test moves.
// It runs offscreen and on a real desktop (shell_ui_lock_desktop), where the alert's button takes
// a click of the X server's own pointer.
#include "fakes/FakeAuthenticator.h"
#include "fakes/ManualClock.h"
#include "foundation/AlertHelper.h"
#include "foundation/settings/AppSettingsScanner.h"
#include "platform/ApplicationLifecycleDelegate.h"
#include "platform/Clock.h"
#include "platform/Localization.h"
#include "platform/ui/AlertWindow.h"
#include "platform/ui/LifecycleBridge.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WidgetAlertPresenter.h"
#include "shell/LockOperations.h"
#include "shell/PassCodeStore.h"
#include "shell/ui/PassCode.h"
#include "shell/ui/WindowLock.h"
#include "shell_ui/DesktopInput.h"
#include "support/EventLoop.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A screen with one text field, counting how often it appeared.
class FormScreen final : public ViewController {
public:
    FormScreen()
        : field(new QLineEdit(this))
    {
        new QVBoxLayout(this);
        layout()->addWidget(field);
    }
    QLineEdit* field;
    int appeared = 0;

protected:
    void viewWillAppear() override { ++appeared; }
};

// The lifecycle as the application delegate hands it to the lock: the time away from the clock.
class LockLifecycle final : public ApplicationLifecycleDelegate {
public:
    explicit LockLifecycle(LockOperations& lock)
        : lock_(lock)
    {
    }
    void applicationWillResignActive() override
    {
        lock_.applicationWillResignActive();
        resigned_ = Clock::shared().now();
    }
    void applicationDidEnterBackground() override { }
    void applicationWillEnterForeground() override { }
    void applicationDidBecomeActive() override
    {
        lock_.applicationDidBecomeActive(
            resigned_.isValid() ? std::optional(resigned_.msecsTo(Clock::shared().now()) / 1000.0) : std::nullopt);
    }
    void applicationSignificantTimeChange() override { }

private:
    LockOperations& lock_;
    QDateTime resigned_;
};

class LockOverWindowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        clear();
        AlertPresenter::setShared(&presenter);
        window.addWidget(root);
        window.resize(768, 700);
        window.show();
        // Through the window manager, as a person brings it to the front: it may refuse the
        // program's own request.
        DesktopInput::bringToFront(window);
        ASSERT_TRUE(waitUntil([&] { return lifecycle.state() == LifecycleBridge::State::active; }));
    }

    void TearDown() override
    {
        clear();
        AlertPresenter::setShared(nullptr);
    }

    static void clear()
    {
        AppSettingsScanner::sharedAppSettings().setIsPassCode(false);
        AppSettingsScanner::sharedAppSettings().setIsTouchId(false);
        PassCodeStore::remove();
    }

    static void passCodeSet()
    {
        PassCodeStore::store(QStringLiteral("1357"));
        AppSettingsScanner::sharedAppSettings().setIsPassCode(true);
    }

    // The window minimised; another window (of no screen of ours) takes the focus meanwhile.
    void leave()
    {
        window.showMinimized();
        ASSERT_TRUE(waitUntil([&] { return lifecycle.state() == LifecycleBridge::State::background; }));
        ASSERT_TRUE(runPostedWork());
        ASSERT_TRUE(window.isMinimized()) << "the lock leaves the window where the person put it";
        elsewhere.show();
        elsewhere.requestActivate();
        ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == &elsewhere; }));
    }

    // Restored and active again `secondsAway` after it left.
    void comeBack(int secondsAway)
    {
        clock.advanceSeconds(secondsAway);
        elsewhere.hide();
        window.showNormal();
        window.activateWindow();
        ASSERT_TRUE(waitUntil([&] { return lifecycle.state() == LifecycleBridge::State::active; }));
        QCoreApplication::processEvents();
    }

    void leaveAndComeBack(int secondsAway)
    {
        leave();
        comeBack(secondsAway);
    }

    // A form sheet over the root with `text` typed into its field, key by key.
    FormScreen* sheetWithTyping(const QString& text)
    {
        auto* sheet = new FormScreen;
        EXPECT_TRUE(root->present(sheet));
        DesktopInput::bringToFront(*sheet);
        QTest::mouseClick(sheet->field, Qt::LeftButton, {}, sheet->field->rect().center());
        for (const QChar c : text) // key by key with its text, as a keyboard sends them
            QTest::sendKeyEvent(QTest::Click, sheet->field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        return sheet;
    }

    static QList<AlertWindow*> visibleAlerts()
    {
        QList<AlertWindow*> shown;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* alert = qobject_cast<AlertWindow*>(top); alert && alert->isVisible())
                shown << alert;
        }
        return shown;
    }

    // Keys as the keyboard sends them: to whatever has the focus, which must be the passcode
    // view's (the window manager hands the focus back a moment after the other windows went).
    void typeKeys(const QString& keys)
    {
        for (const QChar key : keys) {
            ASSERT_TRUE(waitFor("the keys to go to the passcode view",
                                [&] { return lock.passCode()->isAncestorOf(QApplication::focusWidget()); }));
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
        }
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
    WidgetAlertPresenter presenter;
    QStackedWidget window;
    ViewController* root = new ViewController;
    WindowLock lock{window};
    FakeAuthenticator reader;
    QList<int> exits;
    LockOperations operations{lock, reader, [this](int status) { exits << status; }, false};
    LockLifecycle delegate{operations};
    LifecycleBridge lifecycle{delegate, &window};
    QWindow elsewhere;
};

TEST_F(LockOverWindowsTest, ASheetAndItsAlertAreGoneUnderTheLockAndComeBackWithTheirTyping)
{
    passCodeSet();
    FormScreen* sheet = sheetWithTyping(QStringLiteral("Молоко"));
    AlertHelper::showAlertFromWithMessage(sheet, QStringLiteral("Сохранено"));
    ASSERT_TRUE(waitUntil([] { return visibleAlerts().size() == 1; }));

    // Away past the grace period: the passcode is asked for, and nothing else shows.
    leaveAndComeBack(16);
    ASSERT_TRUE(lock.isPassCodeViewShown());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(visibleAlerts().isEmpty());
    AlertHelper::showAlertFromRootWithMessage(QStringLiteral("Синхронизация завершена"));
    ASSERT_TRUE(runPostedWork());
    EXPECT_TRUE(visibleAlerts().isEmpty()) << "an alert asked for under the lock waits for it";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "nothing modal holds the keys away from the lock";

    // The keys go to the passcode view; its own alert shows over the lock.
    typeKeys(QStringLiteral("1358"));
    EXPECT_EQ(sheet->field->text(), QStringLiteral("Молоко"));
    ASSERT_TRUE(waitUntil([] { return visibleAlerts().size() == 1; }));
    AlertWindow* wrong = visibleAlerts().front();
    EXPECT_EQ(wrong->messageText(), Localized(QStringLiteral("InvalidPassCode")));
    const QPointer<QWidget> answered(wrong); // the alert goes once its button is pressed
    QPushButton* ok = wrong->findChild<QPushButton*>();
    DesktopInput::pointerClick(ok, ok->rect().center());
    ASSERT_TRUE(waitFor("the pressed alert to go", [&] { return !answered || !answered->isVisible(); }));
    ASSERT_TRUE(waitFor("the passcode's first field to take the keys",
                        [&] { return lock.passCode()->passCodeITextItem(1)->hasFocus(); }));
    typeKeys(QStringLiteral("1357"));

    EXPECT_FALSE(lock.isPassCodeViewShown());
    EXPECT_TRUE(waitFor("the sheet back once the lock is open", [&] { return sheet->isVisible(); }))
        << "the lock and the window: covered=" << lock.isCovered() << " pc=" << lock.isPassCodeViewShown()
        << " appstate=" << int(QGuiApplication::applicationState()) << " life=" << int(lifecycle.state()) << " focus="
        << (QGuiApplication::focusWindow()
                ? qPrintable(QString::fromLatin1(QGuiApplication::focusWindow()->metaObject()->className()))
                : "none")
        << " minimized=" << window.isMinimized() << " active=" << window.isActiveWindow();
    EXPECT_EQ(sheet->field->text(), QStringLiteral("Молоко"));
    EXPECT_EQ(sheet->appeared, 1) << "the sheet's screen heard nothing of the lock";
    EXPECT_EQ(visibleAlerts().size(), 2) << "the sheet's alert and the one asked for meanwhile";
}

TEST_F(LockOverWindowsTest, APopoverComesBackAfterTheCoverAndAMenuIsClosed)
{
    passCodeSet();
    auto* popover = new FormScreen;
    popover->setModalPresentationStyle(ViewController::PresentationStyle::Popover);
    ASSERT_TRUE(root->present(popover));
    QTest::keyClicks(popover->field, QStringLiteral("12"));
    leave();
    ASSERT_TRUE(lock.isCovered()) << "the cover, as the window goes";
    EXPECT_FALSE(popover->isVisible());
    EXPECT_EQ(root->presentedViewController(), popover) << "hidden, not dismissed";
    comeBack(5);
    EXPECT_FALSE(lock.isCovered());
    EXPECT_TRUE(waitUntil([&] { return popover->isVisible(); }));
    EXPECT_EQ(popover->field->text(), QStringLiteral("12"));
    root->dismiss();

    QMenu menu(&window);
    menu.addAction(QStringLiteral("Удалить"));
    menu.popup(window.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(waitUntil([&] { return menu.isVisible(); }));
    lock.setBackgroundView();
    EXPECT_FALSE(menu.isVisible());
    lock.removeBackgroundView();
    ASSERT_TRUE(runPostedWork());
    EXPECT_FALSE(menu.isVisible()) << "a menu is not opened again";
}

TEST_F(LockOverWindowsTest, TheFingerprintCoverStaysWhenTheWindowComesBackWhileTheCheckWaits)
{
    AppSettingsScanner::sharedAppSettings().setIsTouchId(true);
    FormScreen* sheet = sheetWithTyping(QStringLiteral("7"));
    operations.touchIdEnabled(); // as the front screen asks at start
    ASSERT_TRUE(waitUntil([&] { return reader.isEvaluating(); }));
    EXPECT_FALSE(sheet->isVisible());

    leaveAndComeBack(3);
    EXPECT_TRUE(lock.isCovered()) << "the check has not answered";
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(reader.evaluations, 1);

    reader.answer(Authenticator::Result::success);
    ASSERT_TRUE(waitUntil([&] { return !lock.isCovered(); }));
    EXPECT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
    EXPECT_EQ(sheet->field->text(), QStringLiteral("7"));
    EXPECT_TRUE(exits.isEmpty());
}

// A button counting its presses.
struct CountedButton {
    explicit CountedButton(QWidget* parent, const QString& name)
        : button(new QPushButton(name, parent))
    {
        QObject::connect(button, &QPushButton::clicked, [this] { ++presses; });
    }
    QPushButton* button;
    int presses = 0;
};

// The keys stay with the lock while it is up and come back to the window's screens once it is gone:
// to the control that held them before the lock, or to the one a screen gave them to under the
// cover (as a link opening a screen in a window that is not in front does), never to the first
// control the window would pick; only when that control went under the lock (hidden or deleted),
// or no control held them, do they go to the screen's first control, not stay with the passcode
// view that went.
TEST_F(LockOverWindowsTest, TheKeysGoBackToTheControlThatHeldOrAskedForThemUnderTheLock)
{
    passCodeSet();
    new QVBoxLayout(root);
    auto* first = new QLineEdit(root);
    const QPointer<QLineEdit> held = new QLineEdit(root);
    auto* opened = new FormScreen;
    root->layout()->addWidget(first);
    root->layout()->addWidget(held);
    root->layout()->addWidget(opened);

    enum class Keys { heldBefore, askedForUnderTheCover, heldAndHidden, heldAndDeleted, noneHeld };
    for (const Keys keys :
         {Keys::heldBefore, Keys::askedForUnderTheCover, Keys::heldAndHidden, Keys::heldAndDeleted, Keys::noneHeld}) {
        const char* const traces[] = {"held before", "asked for under the cover", "held, then hidden",
                                      "held, then deleted", "held by no control"};
        SCOPED_TRACE(traces[int(keys)]);
        QWidget* expected = first;
        if (keys == Keys::noneHeld) {
            QApplication::focusWidget()->clearFocus();
            ASSERT_EQ(window.focusWidget(), nullptr);
        } else {
            held->show();
            held->setFocus();
            ASSERT_TRUE(waitUntil([&] { return held->hasFocus(); }));
            expected = held;
        }
        leave();
        if (keys == Keys::askedForUnderTheCover) {
            opened->takeKeys();
            expected = opened->field;
        } else if (keys == Keys::heldAndHidden) {
            held->hide();
            expected = first;
        } else if (keys == Keys::heldAndDeleted) {
            delete held;
            expected = first;
        }
        comeBack(16);
        ASSERT_TRUE(lock.isPassCodeViewShown());
        // Each key checks that the passcode view has the keys.
        typeKeys(QStringLiteral("1357"));
        ASSERT_FALSE(lock.isPassCodeViewShown());
        EXPECT_TRUE(waitUntil([&] { return expected->hasFocus(); }))
            << "the keys went to "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
        EXPECT_TRUE(opened->field->text().isEmpty() && (!held || held->text().isEmpty()) && first->text().isEmpty())
            << "nothing under the lock took the passcode's keys";
    }
}

// The click that brings the covered window back lands where a control of the window or of a sheet
// lay under the cover (the sheet hidden with it): it brings the window back and presses nothing,
// the window's control under the sheet neither; the sheet comes back, and the next click presses
// the control.
TEST_F(LockOverWindowsTest, TheClickThatBringsACoveredWindowBackOnlyBringsItBack)
{
    passCodeSet();
    new QVBoxLayout(root);
    CountedButton under(root, QStringLiteral("Удалить аккаунт"));
    under.button->setMinimumHeight(500);
    root->layout()->addWidget(under.button);
    QWidget front;

    enum class Over { window, sheet };
    for (const Over over : {Over::window, Over::sheet}) {
        SCOPED_TRACE(over == Over::window ? "the window" : "a sheet");
        QPointer<FormScreen> shown;
        std::optional<CountedButton> onTop;
        if (over != Over::window) {
            shown = new FormScreen;
            onTop.emplace(shown, QStringLiteral("Сохранить"));
            shown->layout()->addWidget(onTop->button);
            ASSERT_TRUE(root->present(shown));
            ASSERT_TRUE(DesktopInput::waitForExposed(*shown));
        }
        const QPointer<QPushButton> target = onTop ? onTop->button : under.button;
        ASSERT_TRUE(window.rect().contains(window.mapFromGlobal(target->mapToGlobal(target->rect().center()))))
            << "the control lies over the window";

        // Another program's window in front: the application is no longer the active one.
        DesktopInput::putInFrontBeside(front, window);
        lifecycle.moveTo(LifecycleBridge::State::inactive);
        ASSERT_TRUE(lock.isCovered());
        EXPECT_TRUE(!shown || !shown->isVisible()) << "hidden with the window under the cover";
        clock.advanceSeconds(5);
        DesktopInput::clickToBringBack(target, target->rect().center());
        ASSERT_TRUE(waitUntil([&] { return lifecycle.state() == LifecycleBridge::State::active && !lock.isCovered(); }));
        ASSERT_TRUE(waitUntil([&] { return target && target->isVisible(); })) << "back with the window";
        // The click's press and release come right after the activation; a moment longer is given.
        spinEventLoop(2 * QGuiApplication::styleHints()->mouseDoubleClickInterval());
        EXPECT_EQ(under.presses, 0) << "the click pressed the window's control under the cover";
        if (onTop) {
            EXPECT_EQ(onTop->presses, 0) << "the click pressed the control of what the cover hid";
        }

        DesktopInput::pointerClick(target, target->rect().center());
        EXPECT_TRUE(waitUntil([&] { return (onTop ? onTop->presses : under.presses) == 1; }))
            << "the next click presses the control";
        if (shown) {
            root->dismiss();
            ASSERT_TRUE(waitUntil([&] { return !shown || !shown->isVisible(); }));
        }
        under.presses = 0;
    }
}

// A fingerprint check without a verdict (the reader busy or unplugged) opens nothing; however
// soon the window comes back, a person with both locks is asked for the passcode, which opens it.
TEST_F(LockOverWindowsTest, AfterAFingerprintCheckWithoutAVerdictThePasscodeOpensTheLock)
{
    passCodeSet();
    AppSettingsScanner::sharedAppSettings().setIsTouchId(true);
    FormScreen* sheet = sheetWithTyping(QStringLiteral("7"));
    operations.pinAndTouchIdBothEnabled(); // as the front screen asks at start
    ASSERT_TRUE(waitUntil([&] { return reader.isEvaluating(); }));
    reader.answer(Authenticator::Result::otherFailure);
    spinEventLoop(300);
    EXPECT_TRUE(lock.isCovered());

    leaveAndComeBack(3);
    ASSERT_TRUE(lock.isPassCodeViewShown());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(reader.evaluations, 1);
    typeKeys(QStringLiteral("1357"));
    EXPECT_FALSE(lock.isPassCodeViewShown());
    EXPECT_FALSE(lock.isCovered());
    EXPECT_TRUE(waitUntil([&] { return sheet->isVisible(); }, 15000));
    EXPECT_EQ(sheet->field->text(), QStringLiteral("7"));
    EXPECT_TRUE(exits.isEmpty());
}

} // namespace
