#pragma once
// A fingerprint reader the test controls: whether it can be used at all, whether that answer
// comes with the next turn of the event loop or only when the test says so (a daemon slow to
// answer), how many checks were started, and the answer to the last one, given when the test
// says so.
#include "platform/Authenticator.h"

#include <QPointer>

#include <vector>

class FakeAuthenticator final : public Authenticator {
public:
    void canEvaluatePolicy(QObject* context, Availability answer) override;
    void evaluatePolicy(const QString& reason, Reply reply) override;
    // Answers the check that is waiting, from a thread of its own as a reader would.
    void answer(Result result);
    bool isEvaluating() const { return bool(waiting_); }
    // Gives `available` to every question held so far (with `holdsAvailability`).
    void answerAvailability();

    bool available = true;
    bool holdsAvailability = false;
    int evaluations = 0;
    QString lastReason;

private:
    struct Question {
        QPointer<QObject> context;
        Availability answer;
    };

    Reply waiting_;
    std::vector<Question> questions_;
};
