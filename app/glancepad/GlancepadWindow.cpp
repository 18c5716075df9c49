#include "GlancepadWindow.h"

#include "platform/AppGroupStore.h"
#include "platform/Localization.h"
#include "widget/ui/LEAmountInputView.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

GlancepadWindow::GlancepadWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , controller_(new TodayViewController)
    , toggle_(new QPushButton)
    , sharedStore_(AppGroupStore::sharedPath())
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
    connect(controller_, &TodayViewController::languageChanged, this,
            [this] { setDisplayMode(controller_->displayMode()); });
    setDisplayMode(TodayViewController::DisplayMode::expanded);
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
        windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}
