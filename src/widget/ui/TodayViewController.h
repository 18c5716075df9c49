#pragma once
// The glancepad widget's one screen. Logged in, it shows the amount entry, the logged-in user's
// six template buttons and the open-app button; otherwise the request to log in. In the compact
// look it shows only a line of text and the open-app button. A template tap with an amount
// appends a payment to the shared store (the amount is cleared and "Операция выполнена" shown
// for a second only when the append succeeded); without an amount, or without any template, it
// opens the application at that slot's template settings. The open-app button opens the
// application with the amount typed, and clears it when the desktop opened the address.
//
// Whoever hosts the widget calls `performWidgetUpdate` when it is shown or activated and when
// the shared store changed (it reads who is logged in, that user's templates and the language,
// and shows what changed) and tells it the display mode. Addresses are opened through
// the desktop; when it cannot open the application the open-app button says so for a while, a
// line under the screen says why (whatever the look), and the amount stays.
#include "platform/ui/DesktopLink.h"
#include "widget/WidgetTemplates.h"
#include "widget/ui/OperationsViewDataSource.h"

#include <QSize>
#include <QTimer>
#include <QWidget>

class CompactView;
class LEAmountInputView;
class QLabel;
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
    explicit TodayViewController(QWidget* parent = nullptr);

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
    // Why the application did not open; hidden otherwise.
    QLabel* notOpenedReason() const { return notOpenedReason_; }

signals:
    void preferredContentSizeChanged(const QSize& size);
    // The shared store's language changed; the widget's own texts follow it already.
    void languageChanged();

private:
    // Reads who is logged in and, for a logged-in user, the templates; true when the buttons
    // were made again for templates that changed.
    bool followStore();
    void followLanguage();
    void localize();
    void switchLessMore(DisplayMode mode);
    void didSelectSlot(int slot);
    void appendPayment(const FastOperation& fastOperation, double amount);
    void revertTitle();
    // The open-app button says `key`'s text for `ms` milliseconds.
    void showOnOpenAppButton(const QString& key, int ms);
    void tellNotOpened(const DesktopLink::Answer& answer);

    int numberOfRowsInOperationsView() const override;
    QString operationsViewButtonTitle(int row) const override;
    QByteArray operationsViewButtonImage(int row) const override;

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
    QLabel* notOpenedReason_;
    QTimer notOpenedReasonShown_;
};
