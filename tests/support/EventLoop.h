#pragma once
// Waiting in tests: spin the calling thread's event loop until a condition holds,
// so work posted to the main thread gets to run. The time-out only ends a wait that would
// never end: it is generous because the tests run in parallel under sanitizers, on machines
// that may be busy with other builds.
#include <gtest/gtest.h>

#include <functional>
#include <string>

bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 60000);
void spinEventLoop(int ms);

// A wait named for its failure, which says what was waited for and how long:
//   ASSERT_TRUE(waitFor("the menu closes", [&] { return !menu.isVisible(); }));
// Its limit is longer still: the desktop tests' waits are for a window manager and an X server
// that share the machine with the rest of a loaded test run.
testing::AssertionResult waitFor(const std::string& condition, const std::function<bool()>& holds,
                                 int timeoutMs = 180000);

// Waits until the work already posted to this thread (events, queued calls, timers due at once)
// has run: what a click or a call handed on to the next turn of the loop is done.
testing::AssertionResult runPostedWork();
