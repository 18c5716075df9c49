#pragma once
// An alert presenter that records what would be shown, so a test can read an alert and press
// one of its buttons. Installed while alive. Main thread only, like the real one.
#include "platform/AlertPresenter.h"

#include <QStringList>

#include <map>

class RecordingAlertPresenter final : public AlertPresenter {
public:
    struct Shown {
        AlertRequest request;
        bool dismissed = false;
        // Every message it showed, the first one and each update's, oldest first.
        QStringList messages;
    };

    RecordingAlertPresenter();
    ~RecordingAlertPresenter() override;

    AlertId present(const AlertRequest& request) override;
    void update(AlertId id, const QString& title, const QString& message) override;
    void dismiss(AlertId id, const std::function<void()>& completion) override;

    // Alerts shown so far, oldest first; the ones still on screen.
    std::vector<AlertId> all() const;
    std::vector<AlertId> visible() const;
    const AlertRequest& alert(AlertId id) const;
    const QStringList& messages(AlertId id) const;
    // Closes the alert and calls the button's action, as a tap would.
    void press(AlertId id, const QString& buttonTitle, const QStringList& fieldTexts = {});

private:
    std::map<AlertId, Shown> shown_;
    AlertId next_ = 1;
};
