#include "platform/ui/ViewController.h"

#include "platform/MainQueue.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RepeatedContextMenuDrop.h"
#include "platform/ui/ScreenPresenter.h"
#include "platform/ui/WindowCurtain.h"
#include "platform/ui/WindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShowEvent>
#include <QWindow>

namespace {
// Sizes of a presentation whose screen asks for none.
constexpr QSize formSheetSize{540, 620};
constexpr QSize popoverSize{320, 480};

void runSoon(QObject* context, std::function<void()> completion)
{
    if (completion)
        MainQueue::async(context, std::move(completion));
}

// Deletes a popover closed by a press outside it once a button is released. A quick click is
// made under the popover's grab, so the window system hands its release to the popover's window
// too, and it may come after the loop has run: had the window gone by then, the release would be
// lost, and the control the press was handed to would stay pressed, its click never made.
class DeleteAfterRelease final : public QObject {
public:
    explicit DeleteAfterRelease(QWidget& screen)
        : QObject(&screen)
        , screen_(screen)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            qApp->removeEventFilter(this);
            screen_.deleteLater();
        }
        return false;
    }

private:
    QWidget& screen_;
};
} // namespace

ViewController::ViewController(QWidget* parent)
    : QWidget(parent)
{
}

ViewController::~ViewController()
{
    if (presented_)
        delete presented_.data();
}

void ViewController::loadViewIfNeeded()
{
    if (viewLoaded_)
        return;
    viewLoaded_ = true;
    viewDidLoad();
}

void ViewController::setTitle(const QString& title)
{
    title_ = title;
    emit navigationItemChanged();
}

void ViewController::setLeftBarButtons(const QList<QAction*>& actions)
{
    leftButtons_ = actions;
    emit navigationItemChanged();
}

void ViewController::setRightBarButtons(const QList<QAction*>& actions)
{
    rightButtons_ = actions;
    emit navigationItemChanged();
}

NavigationController* ViewController::navigationController() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* navigation = qobject_cast<NavigationController*>(w))
            return navigation;
    }
    return nullptr;
}

void ViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window came back from being minimised or from behind the lock: nothing appears anew.
    if (event->spontaneous() || WindowCurtain::holds(window()))
        return;
    loadViewIfNeeded();
    viewWillAppear();
}

void ViewController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous() || WindowCurtain::holds(window()))
        return;
    viewWillDisappear();
    // A popover that the window system closed (a click outside it) has been dismissed.
    if (presenting_ && windowType() == Qt::Popup)
        presenting_->dismiss();
}

void ViewController::closeEvent(QCloseEvent* event)
{
    if (!presenting_) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore(); // the dismissal hides and deletes the screen
    presenting_->dismiss();
}

void ViewController::keyPressEvent(QKeyEvent* event)
{
    if (presenting_ && isWindow() && event->matches(QKeySequence::Cancel)) {
        event->accept();
        presenting_->dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ViewController::setPopoverPassesClicks(bool passes)
{
    popoverPassesClicks_ = passes;
    // Some window systems have Qt hand such a press on by itself, others not: this screen hands
    // it on everywhere, and only once.
    setAttribute(Qt::WA_NoMouseReplay, passes);
}

void ViewController::mousePressEvent(QMouseEvent* event)
{
    // While a popover is up it takes every press of the application, those outside it too.
    const bool outside = !rect().contains(event->position().toPoint());
    if (!popoverPassesClicks_ || !outside || !presenting_ || windowType() != Qt::Popup) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    closedByPressOutside_ = true;
    presenting_->dismiss();
    // The press goes to the application's window that is really under the pointer, which routes it
    // (and its release, which follows the press) to the control at that point as if the popover had
    // not been there. Only the window system knows which window that is: the press comes here
    // whichever window it was aimed at, and another program's window (which takes it for itself)
    // may lie over the application's there.
    const QPoint global = event->globalPosition().toPoint();
    const QWidget* under = QApplication::topLevelAt(global);
    QWindow* window = under ? under->windowHandle() : nullptr;
    if (!window)
        return;
    const QPointF at = window->mapFromGlobal(global);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, global, event->button(), event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(window, &press);
    if (event->button() == Qt::RightButton)
        RepeatedContextMenuDrop::armForThisPress();
}

bool ViewController::present(ViewController* screen, std::function<void()> completion)
{
    if (!screen || presented_ || screen == this)
        return false;
    presented_ = screen;
    screen->presenting_ = this;
    const bool popover = screen->presentationStyle_ == PresentationStyle::Popover;
    screen->setParent(window(), popover ? Qt::Popup : Qt::Dialog);
    if (!popover) {
        screen->setWindowModality(Qt::WindowModal);
        // A sheet whose bar carries nothing gets a way back on it, as a popover has, not only the
        // window's frame; a screen with bar buttons of its own closes itself.
        auto* sheet = qobject_cast<NavigationController*>(screen);
        ViewController* root = sheet && sheet->viewControllers().size() == 1 ? sheet->topViewController() : nullptr;
        if (root && root->leftBarButtons().isEmpty() && root->rightBarButtons().isEmpty())
            ScreenPresenter::addCancel(root);
    }
    placePresented(screen);
    screen->show();
    screen->takeKeys();
    runSoon(this, std::move(completion));
    return true;
}

void ViewController::takeKeys()
{
    const QWidget* held = window()->focusWidget();
    if (held && isAncestorOf(held) && held->isVisible())
        return;
    QWidget* last = focusWidget();
    QWidget* next = last && last->isVisible() && last->isEnabled() ? last : firstControl();
    if (next)
        next->setFocus(Qt::OtherFocusReason);
}

QWidget* ViewController::firstControl() const
{
    // What takes typing or arrows (a search field, a list) comes before the bar's buttons.
    QWidget* firstButton = nullptr;
    for (QWidget* next = nextInFocusChain(); next && next != this; next = next->nextInFocusChain()) {
        if (!isAncestorOf(next) || !next->isVisibleTo(this) || !next->isEnabled() ||
            !(next->focusPolicy() & Qt::TabFocus))
            continue;
        if (!qobject_cast<QAbstractButton*>(next))
            return next;
        if (!firstButton)
            firstButton = next;
    }
    return firstButton;
}

void ViewController::placePresented(ViewController* screen) const
{
    const bool popover = screen->presentationStyle_ == PresentationStyle::Popover;
    QSize size = screen->preferredContentSize_;
    if (!size.isValid() || size.isEmpty())
        size = popover ? popoverSize : formSheetSize;
    screen->resize(size);

    // A preferred size is what the screen would like: the application's window bounds it.
    if (popover && screen->popoverSource_) {
        QWidget* source = screen->popoverSource_;
        WindowPlacement::placeAt(*screen, QRect(source->mapToGlobal(QPoint(0, 0)), source->size()), *this);
    } else {
        WindowPlacement::centreOver(*screen, *this);
    }
}

void ViewController::dismiss(std::function<void()> completion)
{
    if (!presented_) {
        if (presenting_)
            presenting_->dismiss(std::move(completion));
        else
            runSoon(this, std::move(completion));
        return;
    }
    ViewController* screen = presented_;
    presentedWillGo(screen);
    // Links go first, so the hide below is not taken for a popover closed from outside.
    presented_ = nullptr;
    screen->presenting_ = nullptr;
    screen->hide();
    if (screen->closedByPressOutside_)
        new DeleteAfterRelease(*screen);
    else
        screen->deleteLater();
    runSoon(this, std::move(completion));
}
