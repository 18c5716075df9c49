#pragma once
// The question a biometric lock asks of the machine: can the owner's fingerprint be checked here
// at all, and does the finger on the reader now belong to the owner. The shell's lock asks it;
// the desktop answers it through the fingerprint daemon, tests through a fake. Neither question
// is waited for: a daemon that is slow to answer must not hold the window.
#include <QString>

#include <functional>

class QObject;

class Authenticator {
public:
    // How an evaluation ended. The failed and cancelled outcomes end the process (the lock
    // admits no fallback); any other failure leaves the lock where it is.
    enum class Result { success, authenticationFailed, userCancel, otherFailure };
    using Reply = std::function<void(Result)>;
    using Availability = std::function<void(bool)>;

    virtual ~Authenticator() = default;

    // Whether a reader is present and a finger of the current user is enrolled. `answer` runs
    // once, on the main thread, after this call has returned; it is dropped when `context` (an
    // object of the main thread) is destroyed first.
    virtual void canEvaluatePolicy(QObject* context, Availability answer) = 0;
    // Starts one check; `reply` runs exactly once, on any thread. `reason` is shown to the user
    // where the reader has a place to show it.
    virtual void evaluatePolicy(const QString& reason, Reply reply) = 0;
};
