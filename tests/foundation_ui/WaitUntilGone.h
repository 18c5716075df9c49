#pragma once
// Waiting in tests for screens and holders that go with deleteLater, which a spinning test loop
// does not deliver by itself.
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QEvent>

#include <functional>

inline bool waitUntilGone(const std::function<bool()>& gone)
{
    return waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return gone();
    });
}
