#include "fakes/FakeAuthenticator.h"

#include <thread>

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
