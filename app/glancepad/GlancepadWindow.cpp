/*
 * Builds the floating widget window and refreshes the controller when the shared store changes or
 * the window is shown or activated; it also remembers where the user left the window.
 * setDisplayMode relabels the toggle and gives the controller that mode's size cap. The
 * controller's preferred size becomes its fixed size, and the layout resizes the window around it.
 * Each move restarts a single-shot timer; its timeout, or a close while one is pending, saves the
 * geometry as Base64 in the settings.
 */
#include "GlancepadWindow.h"
#include "WindowManagerMove.h"

#include "platform/AppGroupStore.h"
#include "platform/Localization.h"
#include "platform/UserDefaults.h"
#include "widget/ui/LEAmountInputView.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {

const QString placeKey = QStringLiteral("windowGeometry");
// A drag moves the window many times: the place is kept once it stood still this long.
constexpr int keepPlaceMs = 500;

} // namespace

GlancepadWindow::GlancepadWindow(UserDefaults& settings, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , controller_(new TodayViewController)
    , toggle_(new QPushButton)
    , sharedStore_(AppGroupStore::sharedPath())
    , settings_(settings)
{
    setWindowTitle(QStringLiteral("glancepad"));
    auto* close = new QPushButton(QStringLiteral("×"));
    close->setFlat(true);
    toggle_->setFlat(true);
    auto* strip = new QHBoxLayout;
    strip->addWidget(toggle_);
    strip->addStretch(1);
    strip->addWidget(close);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 0, 4, 4);
    column->addLayout(strip);
    column->addWidget(controller_);
    // With a fixed-size constraint the window always takes the layout's size hint, so it grows and
    // shrinks as the controller's fixed size changes.
    column->setSizeConstraint(QLayout::SetFixedSize);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(toggle_, &QPushButton::clicked, this, [this] {
        setDisplayMode(controller_->displayMode() == TodayViewController::DisplayMode::expanded
                           ? TodayViewController::DisplayMode::compact
                           : TodayViewController::DisplayMode::expanded);
    });
    connect(controller_, &TodayViewController::preferredContentSizeChanged, controller_,
            [this](const QSize& size) { controller_->setFixedSize(size); });
    connect(&sharedStore_, &AppGroupStoreWatcher::changed, controller_, &TodayViewController::performWidgetUpdate);
    // Rerunning setDisplayMode with the current mode relabels the toggle in the new language.
    connect(controller_, &TodayViewController::languageChanged, this,
            [this] { setDisplayMode(controller_->displayMode()); });
    setDisplayMode(TodayViewController::DisplayMode::expanded);
    keepPlace_.setSingleShot(true);
    keepPlace_.setInterval(keepPlaceMs);
    connect(&keepPlace_, &QTimer::timeout, this, &GlancepadWindow::keepPlace);
    placeWindow();
}

void GlancepadWindow::placeWindow()
{
    const QByteArray kept = QByteArray::fromBase64(settings_.stringForKey(placeKey).toLatin1());
    // Saved geometry that is missing or that restoreGeometry rejects falls back to the default
    // corner.
    if (!kept.isEmpty() && restoreGeometry(kept))
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Sizes the window from its layout first, so width() below is the real width.
    adjustSize();
    const QRect free = screen->availableGeometry().marginsRemoved(QMargins(cornerGap, cornerGap, cornerGap, cornerGap));
    // QRect::right() is one less than left plus width, hence the +1. With an available area 1920
    // pixels wide from x 0 and a 320-pixel window, free.right() is 1911 and x is 1592, which
    // leaves the 8-pixel gap on the right.
    move(free.right() + 1 - width(), free.top());
}

void GlancepadWindow::keepPlace()
{
    // Stopping the timer here keeps a save forced by closeEvent from being made again by the
    // pending timeout.
    keepPlace_.stop();
    // The window stays where it is either way; a place that could not be kept only costs the
    // next start's.
    if (!settings_.setValue(placeKey, QString::fromLatin1(saveGeometry().toBase64())))
        qWarning("glancepad: the window's place could not be kept for the next start");
}

void GlancepadWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Moves made before the window is shown, such as placeWindow's own, start no save, so the
    // default corner is not written back.
    if (isVisible())
        keepPlace_.start();
}

void GlancepadWindow::closeEvent(QCloseEvent* event)
{
    // Flushes a save that is still waiting for the drag to settle.
    if (keepPlace_.isActive())
        keepPlace();
    QWidget::closeEvent(event);
}

void GlancepadWindow::setDisplayMode(TodayViewController::DisplayMode mode)
{
    const bool expanded = mode == TodayViewController::DisplayMode::expanded;
    toggle_->setText(
        Localized(expanded ? QStringLiteral("Показать меньше") : QStringLiteral("Показать большой виджет")));
    controller_->widgetActiveDisplayModeDidChange(mode, expanded ? expandedMaximum : compactMaximum);
}

void GlancepadWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    controller_->performWidgetUpdate();
    controller_->amountInputView()->setFocus(); // typing goes to the amount at once
}

void GlancepadWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        controller_->performWidgetUpdate();
}

void GlancepadWindow::mousePressEvent(QMouseEvent* event)
{
    // Only the strip's free space reaches the window itself: the screen takes its own clicks.
    if (event->button() == Qt::LeftButton && windowHandle())
        WindowManagerMove::start(*windowHandle(), event->globalPosition());
    QWidget::mousePressEvent(event);
}
