#pragma once
// What the application hears of its own lifecycle: it stops being the active application, goes
// to the background (every window hidden or minimised), comes back to the foreground, becomes
// active again, and the calendar day changes under it. The bridge in platform/ui turns the
// desktop's window and application states into these calls; tests call them directly. All on
// the main thread.
class ApplicationLifecycleDelegate {
public:
    virtual ~ApplicationLifecycleDelegate() = default;
    virtual void applicationWillResignActive() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void applicationDidBecomeActive() = 0;
    virtual void applicationSignificantTimeChange() = 0;
};
