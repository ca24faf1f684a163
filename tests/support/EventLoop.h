#pragma once
// Waiting in tests and benchmarks for what the UI thread's event loop brings about.

#include <functional>

// Runs the event loop until done() holds; false when timeoutMs pass first.
bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs = 2000);
