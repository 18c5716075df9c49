#pragma once
// A waiting indicator in a window of its own above every screen (synchronisation, login, CSV
// export), optionally with one "Cancel" button that calls back its owner. One object serves
// many shows: title, message, target, action and the cancelable flag survive a dismissal.
//
// Any thread may drive it; the presenting happens on the main thread without the caller
// waiting. The properties answer at once with what was last set.
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QObject;

class WaitIndicatorAlert {
public:
    using CancelAction = std::function<void()>;

    // Shows at once. With both a target and an action the alert has "Cancel", which runs the
    // action while the target still exists; otherwise it has no button.
    WaitIndicatorAlert(const QString& title, const QString& message, QObject* cancelTarget = nullptr,
                       CancelAction cancelAction = {});
    // Shows nothing yet; title and message are " " until set.
    WaitIndicatorAlert(QObject* target, CancelAction cancelAction);
    // Takes the alert down.
    ~WaitIndicatorAlert();

    WaitIndicatorAlert(const WaitIndicatorAlert&) = delete;
    WaitIndicatorAlert& operator=(const WaitIndicatorAlert&) = delete;

    void alertShow();
    // A changed flag takes the shown alert down and shows it again once it is gone, so the
    // Cancel button comes or goes; an unchanged flag updates the texts in place.
    void setTitleMessageCancelable(const QString& title, const QString& message, bool cancelable);
    void setTitleMessage(const QString& title, const QString& message);
    // Nothing when the alert is not shown.
    void dismiss();

    bool cancelable() const;
    QString title() const;
    QString message() const;

    // Opaque: what the main-thread work shares with the object, so it outlives a release.
    struct State;

private:
    std::shared_ptr<State> state_;
};
