#pragma once
// The main thread, where screens, alerts and screen notifications run. Hops to it are always
// asynchronous: no worker ever waits for the main thread.
#include <functional>

class QObject;

class MainQueue {
public:
    using Block = std::function<void()>;

    // Queues the block on the main thread's event loop (also when called from the main thread).
    static void async(Block block);
    // The same, for blocks that use an object which may go away first: `context` (an object of
    // the main thread owned by that object) is destroyed with it, and a block still queued for a
    // destroyed context is dropped instead of run.
    static void async(QObject* context, Block block);
    // Queues the block to run once on the main thread after the given number of seconds.
    static void after(double seconds, Block block);
    static bool isCurrent();
};
