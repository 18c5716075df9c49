#pragma once
// The lock's layers over the window's content: the cover, a plain sheet that hides the content
// while the application is not active or a fingerprint is checked, and the passcode view,
// made on first use and kept for the process. Both follow the size of the content they cover.
#include "shell/LockScreens.h"
#include "shell/ui/PassCode.h"

#include <QObject>
#include <QPointer>

class QWidget;

class WindowLock final : public QObject, public LockScreens {
    Q_OBJECT
public:
    // `content`: what the layers cover; they are its children and go with it.
    explicit WindowLock(QWidget& content);

    void setBackgroundView() override;
    void removeBackgroundView() override;
    void invokePassCodeView() override;
    bool isPassCodeViewShown() const override;

    bool isCovered() const { return !cover_.isNull(); }
    // None before the view was first asked for.
    PassCode* passCode() const { return passCode_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void raiseLayers();

    QWidget& content_;
    QPointer<QWidget> cover_;
    QPointer<PassCode> passCode_;
};
