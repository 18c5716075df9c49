#pragma once
// Lock screens that write down what the lock laid and asked for, in order: "cover", "uncover",
// "passcode". The passcode view counts as shown once asked for, until the test closes it.
#include "shell/LockScreens.h"

#include <QStringList>

class RecordingLockScreens final : public LockScreens {
public:
    void setBackgroundView() override { calls << "cover"; }
    void removeBackgroundView() override { calls << "uncover"; }
    void invokePassCodeView() override
    {
        calls << "passcode";
        passCodeShown = true;
    }
    bool isPassCodeViewShown() const override { return passCodeShown; }

    QStringList calls;
    bool passCodeShown = false;
};
