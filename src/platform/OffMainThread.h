#pragma once
// The one way to do work that must not hold up the main thread and to come back with its result:
// `work` runs off the main thread (on the shared pool of worker threads, or on a serial queue),
// then, on the main thread, `done` gets what it returned while `context` (an object of the main
// thread, usually the asker itself) still lives. When the context went meanwhile, `gone` gets the
// result instead (to release what it holds, a file for instance); by default it is dropped.
// The context is only looked at on the main thread, so it may go at any moment.
#include "platform/DispatchQueue.h"
#include "platform/MainQueue.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <utility>

class OffMainThread {
public:
    static constexpr auto dropResult = [](auto&&) {};

    template <class Work, class Done, class Gone = decltype(dropResult)>
    static void onPool(QObject* context, Work work, Done done, Gone gone = dropResult)
    {
        QThreadPool::globalInstance()->start(roundTrip(context, std::move(work), std::move(done), std::move(gone)));
    }

    template <class Work, class Done, class Gone = decltype(dropResult)>
    static void onQueue(DispatchQueue& queue, QObject* context, Work work, Done done, Gone gone = dropResult)
    {
        queue.async(roundTrip(context, std::move(work), std::move(done), std::move(gone)));
    }

private:
    template <class Work, class Done, class Gone>
    static auto roundTrip(QObject* context, Work work, Done done, Gone gone)
    {
        return [context = QPointer<QObject>(context), work = std::move(work), done = std::move(done),
                gone = std::move(gone)]() mutable {
            MainQueue::async([context, result = work(), done, gone]() mutable {
                if (context)
                    done(std::move(result));
                else
                    gone(std::move(result));
            });
        };
    }
};
