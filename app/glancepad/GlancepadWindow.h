#pragma once
// The widget program's window: frameless and above the other windows, holding the widget's
// screen under a narrow strip with the compact/expanded toggle and a close button (dragging the
// strip moves the window; the close button ends the program). It stands in for the desktop's
// widget host: it updates the screen whenever the window is shown or activated and whenever the
// store shared with the application changes on disk (a login or logout, the templates, the
// language), and hands it the display mode and the size that mode allows. It opens expanded.
// Its first place is the top-right corner of the screen's free area, clear of the application's
// window, which opens in the middle; after that it opens where the person last put it (kept in
// glancepad's own settings once it stands still).
#include "platform/AppGroupStoreWatcher.h"
#include "widget/ui/TodayViewController.h"

#include <QTimer>
#include <QWidget>

class QPushButton;
class UserDefaults;

class GlancepadWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize compactMaximum{TodayViewController::preferredWidth, 110};
    static constexpr QSize expandedMaximum{TodayViewController::preferredWidth, 400};

    // A gap between the first place and the edges of the screen's free area.
    static constexpr int cornerGap = 8;

    explicit GlancepadWindow(UserDefaults& settings, QWidget* parent = nullptr);

    TodayViewController* controller() const { return controller_; }
    QPushButton* displayModeToggle() const { return toggle_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setDisplayMode(TodayViewController::DisplayMode mode);
    void placeWindow();
    void keepPlace();

    TodayViewController* controller_;
    QPushButton* toggle_;
    AppGroupStoreWatcher sharedStore_;
    UserDefaults& settings_;
    QTimer keepPlace_;
};
