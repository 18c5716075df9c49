#include "platform/ui/WindowCurtain.h"

#include "platform/MainQueue.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QSet>
#include <QWidget>

#include <algorithm>

namespace {

// The windows a curtain is hiding or showing again at this moment.
QSet<const QWidget*>& windowsInHand()
{
    static QSet<const QWidget*> inHand;
    return inHand;
}

// Hides or shows `window` without its screens hearing of it.
void quietly(QWidget& window, bool show)
{
    windowsInHand().insert(&window);
    if (show) {
        if (window.isVisible()) // shown while the curtain was drawn: never reached the screen
            window.hide();
        window.setAttribute(Qt::WA_DontShowOnScreen, false);
        // Hidden while the window manager had it minimised along with the main window: shown so,
        // it would be mapped minimised, and the window manager would take the main window, which
        // it belongs to, down with it.
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.show();
    } else {
        window.hide();
    }
    windowsInHand().remove(&window);
}

// Windows opened over other windows come after them.
int depth(const QWidget* window)
{
    int levels = 0;
    for (const QWidget* parent = window->parentWidget(); parent; parent = parent->parentWidget())
        ++levels;
    return levels;
}

} // namespace

WindowCurtain::WindowCurtain(QWidget& content, Keep keep)
    : content_(content)
    , keep_(std::move(keep))
{
}

bool WindowCurtain::holds(const QWidget* window)
{
    return window && windowsInHand().contains(window);
}

bool WindowCurtain::passes(const QWidget& window) const
{
    return &window == content_.window() || (keep_ && keep_(window));
}

void WindowCurtain::draw()
{
    if (drawn_)
        return;
    drawn_ = true;
    QList<QWidget*> shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !passes(*window))
            shown << window;
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const QWidget* a, const QWidget* b) { return depth(a) < depth(b); });
    for (QWidget* window : shown) {
        if (qobject_cast<QMenu*>(window)) {
            window->close();
            continue;
        }
        held_.emplace_back(window);
        quietly(*window, false);
    }
    qApp->installEventFilter(this);
    // The keys go back to the main window, which a hidden window may have held. Not to a window
    // on its way to the taskbar: asking for it would bring it straight back.
    QWidget* main = content_.window();
    if (QApplication::applicationState() == Qt::ApplicationActive && !main->isMinimized())
        main->activateWindow();
}

void WindowCurtain::lift()
{
    if (!drawn_)
        return;
    drawn_ = false;
    qApp->removeEventFilter(this);
    for (const QPointer<QWidget>& window : std::exchange(held_, {})) {
        if (window)
            quietly(*window, true);
    }
}

bool WindowCurtain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow() || holds(window) || passes(*window))
        return false;
    // Too late to refuse the show itself: the window is kept off the screen, and hidden (a menu
    // closed) once the show is over. Its screens have appeared, as asked.
    window->setAttribute(Qt::WA_DontShowOnScreen, true);
    const bool menu = qobject_cast<QMenu*>(window) != nullptr;
    if (!menu)
        held_.emplace_back(window);
    MainQueue::async(this, [this, menu, window = QPointer<QWidget>(window)] {
        if (!window)
            return;
        if (menu)
            window->close();
        else if (drawn_ && window->isVisible())
            quietly(*window, false);
    });
    return false;
}
