#pragma once
// The glancepad widget's one screen. Logged in, it shows the amount entry, the logged-in user's
// six template buttons and the open-app button; otherwise the request to log in. In the compact
// look it shows only a line of text and the open-app button. A template tap with an amount
// appends a payment to the shared store (the amount is cleared and "Операция выполнена" shown
// for a second only when the append succeeded); without an amount, or without any template, it
// opens the application at that slot's template settings. The open-app button opens the
// application with the amount typed, and clears it when the desktop opened the address.
//
// Whoever hosts the widget calls `performWidgetUpdate` when it is shown or activated (it reads
// who is logged in, and reads the templates again when that user changed) and tells it the
// display mode. Addresses are opened through `UrlOpener` (the desktop's, by default).
#include "widget/WidgetTemplates.h"
#include "widget/ui/OperationsViewDataSource.h"

#include <QSize>
#include <QUrl>
#include <QWidget>

#include <functional>

class CompactView;
class LEAmountInputView;
class OperationsView;
class PleaseLoginView;
class QPushButton;
struct FastOperation;

class TodayViewController final : public QWidget, private OperationsViewDataSource {
    Q_OBJECT
public:
    enum class DisplayMode { compact = 0, expanded = 1 };
    static constexpr int expandedHeight = 274;
    static constexpr int preferredWidth = 320;
    // True when the address was opened.
    using UrlOpener = std::function<bool(const QUrl&)>;

    explicit TodayViewController(UrlOpener opener = desktopOpener(), QWidget* parent = nullptr);
    static UrlOpener desktopOpener();

    void performWidgetUpdate();
    void widgetActiveDisplayModeDidChange(DisplayMode mode, const QSize& maximumSize);
    DisplayMode displayMode() const { return displayMode_; }
    QSize preferredContentSize() const { return preferredContentSize_; }

    void openApplication();
    void openSettings(int slot);

    QWidget* mainView() const { return mainView_; }
    LEAmountInputView* amountInputView() const { return amountInputView_; }
    OperationsView* operationsView() const { return operationsView_; }
    QPushButton* openAppButton() const { return openAppButton_; }
    PleaseLoginView* pleaseLoginView() const { return pleaseLoginView_; }
    CompactView* compactView() const { return compactView_; }

signals:
    void preferredContentSizeChanged(const QSize& size);

private:
    void switchLessMore(DisplayMode mode);
    void didSelectSlot(int slot);
    void appendPayment(const FastOperation& fastOperation, double amount);
    void revertTitle();

    int numberOfRowsInOperationsView() const override;
    QString operationsViewButtonTitle(int row) const override;
    QByteArray operationsViewButtonImage(int row) const override;

    UrlOpener opener_;
    WidgetTemplates templates_;
    bool logged_ = false;
    DisplayMode displayMode_ = DisplayMode::expanded;
    QSize preferredContentSize_{preferredWidth, expandedHeight};

    QWidget* mainView_;
    LEAmountInputView* amountInputView_;
    OperationsView* operationsView_;
    QPushButton* openAppButton_;
    PleaseLoginView* pleaseLoginView_;
    CompactView* compactView_;
};
