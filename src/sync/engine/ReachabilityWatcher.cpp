#include "sync/engine/ReachabilityWatcher.h"

#include "platform/Reachability.h"

ReachabilityWatcher& ReachabilityWatcher::shared()
{
    static ReachabilityWatcher watcher; // thread-safe one-time creation
    return watcher;
}

ReachabilityWatcher::ReachabilityWatcher()
{
    Reachability::shared(); // starts following the network state at once
}

bool ReachabilityWatcher::reachable() const
{
    return Reachability::shared().isReachable();
}
