#pragma once
// The widget program's window: frameless and above the other windows, holding the widget's
// screen under a narrow strip with the compact/expanded toggle and a close button (dragging the
// strip moves the window; the close button ends the program). It stands in for the desktop's
// widget host: it updates the screen whenever the window is shown or activated and whenever the
// store shared with the application changes on disk (a login or logout, the templates, the
// language), and hands it the display mode and the size that mode allows. It opens expanded.
#include "platform/AppGroupStoreWatcher.h"
#include "widget/ui/TodayViewController.h"

#include <QWidget>

class QPushButton;

class GlancepadWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize compactMaximum{TodayViewController::preferredWidth, 110};
    static constexpr QSize expandedMaximum{TodayViewController::preferredWidth, 400};

    explicit GlancepadWindow(QWidget* parent = nullptr);

    TodayViewController* controller() const { return controller_; }
    QPushButton* displayModeToggle() const { return toggle_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setDisplayMode(TodayViewController::DisplayMode mode);

    TodayViewController* controller_;
    QPushButton* toggle_;
    AppGroupStoreWatcher sharedStore_;
};
