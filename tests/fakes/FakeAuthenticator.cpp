/*
 * Answers availability on the next event-loop turn or holds it for the test. Keeps the latest
 * check's reply until answer() delivers it from a joined thread.
 */
#include "fakes/FakeAuthenticator.h"

#include <QTimer>

#include <thread>

void FakeAuthenticator::canEvaluatePolicy(QObject* context, Availability answer)
{
    if (holdsAvailability)
        questions_.push_back({context, std::move(answer)});
    else
        QTimer::singleShot(0, context, [answer = std::move(answer), canEvaluate = available] { answer(canEvaluate); });
}

void FakeAuthenticator::answerAvailability()
{
    // Swapped out first, so a question asked from inside an answer lands in the fresh list.
    std::vector<Question> asked = std::exchange(questions_, {});
    for (const Question& question : asked) {
        if (question.context)
            question.answer(available);
    }
}

void FakeAuthenticator::evaluatePolicy(const QString& reason, Reply reply)
{
    ++evaluations;
    lastReason = reason;
    waiting_ = std::move(reply);
}

void FakeAuthenticator::answer(Result result)
{
    Reply reply = std::move(waiting_);
    waiting_ = nullptr;
    std::thread([reply, result] { reply(result); }).join();
}
