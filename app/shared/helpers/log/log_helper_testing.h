#pragma once

// Test seam of the log writer, kept out of the public header.

#include <functional>

namespace korvane::log_testing {

// Runs on the writer thread just before it opens the log file; lets a test hold
// the opening while it queues blocks. An empty function removes it.
void setBeforeOpenHook(std::function<void()> hook);

}  // namespace korvane::log_testing
