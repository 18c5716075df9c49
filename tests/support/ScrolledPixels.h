#pragma once
// A list scrolled as a person scrolls it, and what its window then shows of it: the mouse wheel
// turned over its rows, the keys that move its current row out of sight, a click on its scroll
// bar; and the pixels the window holds for the list once it has painted what it had to (the
// window's own picture, not the list painted anew), set against the pixels the list shows once
// laid out and painted again whole where it stands, as a resize of the window has it.
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <cstdlib>
#include <functional>
#include <vector>

// The wheel turned `notches` notches over the middle of `view`'s rows: towards the list's end
// when negative, towards its start when positive; each notch a wheel event of its own.
inline void turnWheel(QAbstractItemView& view, int notches)
{
    QWidget* rows = view.viewport();
    const QPointF at = QRectF(rows->rect()).center();
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        QWheelEvent wheel(at, QPointF(rows->mapToGlobal(at)), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(rows, &wheel);
    }
}

// What the window of `widget` shows where `widget` lies, once the window has painted what it had
// to paint.
inline QImage shownPixels(QWidget& widget)
{
    QWidget* top = widget.window();
    QCoreApplication::sendPostedEvents();
    QEvent paintPending(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(top, &paintPending);
    const QPoint at = widget.mapTo(top, QPoint(0, 0));
    QWindow* window = top->windowHandle();
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// What `view` shows once laid out and painted again whole where it stands.
inline QImage repaintedPixels(QAbstractItemView& view)
{
    view.doItemsLayout();
    view.viewport()->repaint();
    return shownPixels(*view.viewport());
}

// The ways a person scrolls a list, each from where the one before left it, starting at its top:
// the wheel down and up, Page Down, End and Home (the current row moved out of sight), and a click
// on the scroll bar below its handle.
struct ScrollStep {
    const char* name;
    std::function<void(QAbstractItemView&)> scroll;
};
inline const std::vector<ScrollStep>& scrollSteps()
{
    static const std::vector<ScrollStep> steps{
        {"three notches of the wheel down", [](QAbstractItemView& view) { turnWheel(view, -3); }},
        {"three more", [](QAbstractItemView& view) { turnWheel(view, -3); }},
        {"two notches up", [](QAbstractItemView& view) { turnWheel(view, 2); }},
        {"Page Down", [](QAbstractItemView& view) { QTest::keyClick(&view, Qt::Key_PageDown); }},
        {"End", [](QAbstractItemView& view) { QTest::keyClick(&view, Qt::Key_End); }},
        {"Home", [](QAbstractItemView& view) { QTest::keyClick(&view, Qt::Key_Home); }},
        {"a click on the scroll bar below its handle",
         [](QAbstractItemView& view) {
             QScrollBar* bar = view.verticalScrollBar();
             QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() * 3 / 4));
         }},
    };
    return steps;
}

// What went wrong as `view` was scrolled each way from its top: each way that left the list showing
// other than it shows painted afresh, and (with `eachScrolls`) each that did not move it.
inline QStringList scrolledAmiss(QAbstractItemView& view, bool eachScrolls = true)
{
    QStringList amiss;
    QScrollBar* bar = view.verticalScrollBar();
    view.scrollToTop();
    shownPixels(*view.viewport());
    for (const ScrollStep& step : scrollSteps()) {
        const int before = bar->value();
        step.scroll(view);
        const QImage shown = shownPixels(*view.viewport());
        if (eachScrolls && bar->value() == before)
            amiss << QStringLiteral("%1 did not scroll").arg(QLatin1String(step.name));
        if (shown != repaintedPixels(view))
            amiss << QStringLiteral("%1 left rows painted elsewhere than they are").arg(QLatin1String(step.name));
    }
    return amiss;
}
