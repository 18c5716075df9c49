#pragma once
// The application's alert presenter: each alert is an AlertWindow over the presenting screen's
// window (or over the topmost window when no screen is given), modal to that window; a waiting
// alert in a window of its own stays above every window of the application. Either way it opens
// in the middle of that window and inside it. A tap closes the
// alert first and then calls its button's action with the texts of its fields.
#include "platform/AlertPresenter.h"

#include <QPointer>

#include <map>

class AlertWindow;
class QWidget;

class WidgetAlertPresenter final : public AlertPresenter {
public:
    ~WidgetAlertPresenter() override;

    AlertId present(const AlertRequest& request) override;
    void update(AlertId id, const QString& title, const QString& message) override;
    void dismiss(AlertId id, const std::function<void()>& completion) override;

    // The window of a shown alert, for tests that read and press it; nullptr once it is gone.
    AlertWindow* window(AlertId id) const;

private:
    static QWidget* hostFor(QObject* presentingScreen);
    void close(AlertId id);

    std::map<AlertId, QPointer<AlertWindow>> shown_;
    AlertId next_ = 1;
};
