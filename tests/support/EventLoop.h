#pragma once
// Waiting in tests: spin the calling thread's event loop until a condition holds,
// so work posted to the main thread gets to run. The time-out only ends a wait that would
// never end: it is generous because the tests run in parallel under sanitizers, on machines
// that may be busy with other builds.
#include <functional>

bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 60000);
void spinEventLoop(int ms);
