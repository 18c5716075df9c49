#pragma once
// Waiting in tests: spin the calling thread's event loop until a condition holds,
// so work posted to the main thread gets to run.
#include <functional>

bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
void spinEventLoop(int ms);
