// Work handed to the main thread from any thread: posted callbacks run at the start of the next
// frame (web-request completions, Java-side strings, log lines), never inside the posting call.
#pragma once

#include <cstddef>
#include <functional>

namespace engine::MainThread {

// Thread-safe. The callback runs on the main thread when the frame loop next drains the queue.
void Post(std::function<void()> fn);

// Runs everything posted before this call began; what those callbacks post waits for the next drain.
// Called by the frame loop at the start of each frame. Returns how many callbacks ran.
int Drain();

// How many callbacks wait for the next drain (any thread; a snapshot).
size_t Pending();

// Drops everything still queued (used when a test tears its world down).
void Clear();

}  // namespace engine::MainThread
