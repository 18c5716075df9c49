#pragma once
// The network managers exchanges are sent through: one per queue, so the connections to the
// service are kept and reused from one request of a run to the next. A queue's manager is a
// child of the queue's context object: it lives on the queue's thread and goes with the queue.
// Every manager uses the process's shared cookie jar.
#include <memory>

class QNetworkAccessManager;
class QObject;

class QueueNetworkManager {
public:
    // The manager owned by `owner` (an object of the calling thread), made on first use.
    static QNetworkAccessManager& of(QObject& owner);
    // Ends the manager `owner` has, if any, with its replies, connections and thread: nothing of it
    // is left to run while the process ends. On `owner`'s thread.
    static void end(QObject& owner);
    // A manager of the caller's own, for exchanges that have no queue.
    static std::unique_ptr<QNetworkAccessManager> make();
};
