#include "platform/ui/RepeatedContextMenuDrop.h"

#include "platform/MainQueue.h"

#include <QCoreApplication>
#include <QEvent>

void RepeatedContextMenuDrop::armForThisPress()
{
    auto* drop = new RepeatedContextMenuDrop(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(drop);
    // A handler that opened a menu of its own has Qt ask no more: the next turn of the loop ends
    // the wait either way.
    MainQueue::async(drop, [drop] { drop->disarm(); });
}

bool RepeatedContextMenuDrop::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu)
        return QObject::eventFilter(watched, event);
    disarm();
    return true;
}

void RepeatedContextMenuDrop::disarm()
{
    QCoreApplication::instance()->removeEventFilter(this);
    deleteLater();
}
