#pragma once
// A fingerprint reader the test controls: whether it can be used at all, how many checks were
// started, and the answer to the last one, given when the test says so.
#include "platform/Authenticator.h"

class FakeAuthenticator final : public Authenticator {
public:
    bool canEvaluatePolicy() override { return available; }
    void evaluatePolicy(const QString& reason, Reply reply) override;
    // Answers the check that is waiting, from a thread of its own as a reader would.
    void answer(Result result);

    bool available = true;
    int evaluations = 0;
    QString lastReason;

private:
    Reply waiting_;
};
