/*
 * Paints top.png over every navigation bar by watching all of the application's events for paints
 * aimed at NavigationBar widgets.
 */
#include "foundation/ui/NavigationBarImage.h"

#include "foundation/ui/BundleImage.h"
#include "platform/ui/NavigationBar.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

void NavigationBarImage::install()
{
    // The function-local static makes install idempotent: only the first call creates the filter,
    // parented to the application.
    static NavigationBarImage* const painter = [] {
        auto* filter = new NavigationBarImage(qApp);
        qApp->installEventFilter(filter);
        return filter;
    }();
    Q_UNUSED(painter);
}

bool NavigationBarImage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        if (auto* bar = qobject_cast<NavigationBar*>(watched)) {
            static const QPixmap image = BundleImage::named(QStringLiteral("top.png"));
            // The filter returns false, so the bar's own paint handling runs afterwards and draws
            // its buttons and title over the image.
            QPainter(bar).drawPixmap(bar->rect(), image);
        }
    }
    return QObject::eventFilter(watched, event);
}
