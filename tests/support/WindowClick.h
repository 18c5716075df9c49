#pragma once
// A click as the window system hands one over: to the window holding the target, at the target's
// point, so the window routes it as it routes a person's (to an open popup first, whatever lies
// under the pointer). A click sent to the widget itself would pass by an open popup.
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <optional>

// At the middle of `target` unless a point of it is given.
inline void clickThroughWindow(QWidget* target, std::optional<QPoint> at = std::nullopt,
                               Qt::MouseButton button = Qt::LeftButton)
{
    QWidget* window = target->window();
    QTest::mouseClick(window->windowHandle(), button, {}, target->mapTo(window, at.value_or(target->rect().center())));
    QCoreApplication::processEvents();
}
