#include "platform/ui/ReturningClickGuard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

ReturningClickGuard::ReturningClickGuard(QWidget& content, QObject* parent)
    : QObject(parent)
    , content_(content)
{
    moment_.setSingleShot(true);
    connect(&moment_, &QTimer::timeout, this, &ReturningClickGuard::stopWhenDone);
}

void ReturningClickGuard::arm()
{
    moment_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // Ahead of the widgets: the window hands its presses to them, and to the focus, only after.
    QCoreApplication::instance()->installEventFilter(this);
}

void ReturningClickGuard::stopWhenDone()
{
    if (!moment_.isActive() && !releaseToDrop_)
        QCoreApplication::instance()->removeEventFilter(this);
}

bool ReturningClickGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    if (!watched->isWindowType() || watched != content_.window()->windowHandle())
        return false;
    if (type == QEvent::MouseButtonRelease) {
        // A release whose press the guard took, or whose press came while the cover was still up.
        if (!releaseToDrop_ && !moment_.isActive())
            return false;
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
            releaseToDrop_ = false;
            stopWhenDone();
        }
        return true;
    }
    if (!moment_.isActive()) {
        // A press after the moment begins a click of its own: a dropped press whose release never
        // came (let go over another window) has nothing more to drop.
        releaseToDrop_ = false;
        stopWhenDone();
        return false;
    }
    releaseToDrop_ = true;
    return true;
}
