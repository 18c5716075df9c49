#pragma once
// Whether the internet can be reached, for the engine before a run and for the error-report
// sender before it sends. Answers at once from the platform's reachability, which follows the
// system's network state without making a request. Create the watcher on the main thread first.
class ReachabilityWatcher {
public:
    static ReachabilityWatcher& shared();
    static bool isReachable() { return shared().reachable(); }
    bool reachable() const;

private:
    ReachabilityWatcher();
};
