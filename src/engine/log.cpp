/*
 * Turns each log call into one sink line plus callback runs. The level helpers all funnel into
 * Write, which copies the sink and checks the calling thread under the state mutex, prints outside
 * it, then runs callbacks at once on the main thread or queues the line until DeliverQueued. The
 * switch, sink, callbacks, queue and main-thread id share one mutex-guarded state, while the
 * callback depth is kept per thread.
 */
#include "engine/log.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/object.h"

namespace engine {

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "Log";
}

namespace {

struct Queued {
  LogType type;
  std::string message;
  std::string stack;
};

struct Callback {
  Log::MessageCallback fn;
  bool mainThreadOnly = false;
};

struct LogState {
  std::mutex mutex;
  bool enabled = true;
  int nextId = 1;
  std::map<int, Callback> callbacks;
  Log::Sink sink;
  std::deque<Queued> queued;
  // Starts as whichever thread first touches the state, so the frame thread has to call
  // SetMainThread when another thread may log first.
  std::thread::id mainThread = std::this_thread::get_id();
};

LogState& State() {
  static LogState s;
  return s;
}

// A callback that logs again must not recurse without bound: nested lines are written but
// reach the callbacks only at the outermost level.
thread_local int t_callbackDepth = 0;

// Taken during static initialisation, so the printed seconds count from program load and not from
// the first log line.
const auto g_startTime = std::chrono::steady_clock::now();

void DefaultSink(LogType type, const std::string& line) {
  std::fprintf(stderr, "%s\n", Log::FormatLine(type, line).c_str());
}

// Calls a copy of the callback map with the mutex released, so a callback may add or remove
// callbacks without deadlocking. One that is removed during the run is still called this once.
void RunCallbacks(LogType type, const std::string& message, const std::string& stack, bool fromMainThread) {
  if (t_callbackDepth > 0) return;
  std::map<int, Callback> cbs;
  {
    std::lock_guard lock(State().mutex);
    cbs = State().callbacks;
  }
  ++t_callbackDepth;
  for (auto& [id, cb] : cbs) {
    if (cb.mainThreadOnly && !fromMainThread) continue;
    // A failure goes straight to stderr and is swallowed, so the remaining callbacks still run and
    // the depth counter returns to its old value.
    try {
      cb.fn(message, stack, type);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "[Exception] log callback failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "[Exception] log callback failed\n");
    }
  }
  --t_callbackDepth;
}

// Ids count up from 1 and are not reused; the map is ordered by id, so callbacks run in the order
// they were added.
int Add(Log::MessageCallback cb, bool mainThreadOnly) {
  std::lock_guard lock(State().mutex);
  int id = State().nextId++;
  State().callbacks.emplace(id, Callback{std::move(cb), mainThreadOnly});
  return id;
}

}  // namespace

namespace Log {

void Write(LogType type, std::string_view message, std::string_view stack, const Object* context) {
  auto& s = State();
  Sink sink;
  bool onMain;
  {
    std::lock_guard lock(s.mutex);
    if (!s.enabled) return;
    sink = s.sink;
    onMain = std::this_thread::get_id() == s.mainThread;
  }
  std::string line(message);
  // Only the sink sees the context name; callbacks get the bare message.
  if (context) line += " (" + context->GetName() + ")";
  if (sink) sink(type, line); else DefaultSink(type, line);
  if (onMain) {
    RunCallbacks(type, std::string(message), std::string(stack), true);
  } else {
    std::lock_guard lock(s.mutex);
    s.queued.push_back({type, std::string(message), std::string(stack)});
  }
}

std::string FormatLine(LogType type, const std::string& line) {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_startTime).count();
  char stamp[48];
  // With a time of up to eight characters the prefix takes at most 23 characters ("Exception" is
  // the longest level name), well inside the buffer.
  std::snprintf(stamp, sizeof stamp, "[%8.3f] [%s] ", seconds, LogTypeName(type));
  return stamp + line;
}

void Info(std::string_view m, const Object* c) { Write(LogType::Log, m, {}, c); }
void Warning(std::string_view m, const Object* c) { Write(LogType::Warning, m, {}, c); }
void Error(std::string_view m, const Object* c) { Write(LogType::Error, m, {}, c); }
void Assertion(std::string_view m, const Object* c) { Write(LogType::Assert, m, {}, c); }
void Exception(const std::exception& e, const Object* c) { Write(LogType::Exception, e.what(), {}, c); }
void Exception(std::string_view m, const Object* c) { Write(LogType::Exception, m, {}, c); }

void SetEnabled(bool enabled) {
  std::lock_guard lock(State().mutex);
  State().enabled = enabled;
}

bool Enabled() {
  std::lock_guard lock(State().mutex);
  return State().enabled;
}

int AddMessageCallback(MessageCallback cb) { return Add(std::move(cb), false); }

int AddMainThreadMessageCallback(MessageCallback cb) { return Add(std::move(cb), true); }

void RemoveMessageCallback(int id) {
  std::lock_guard lock(State().mutex);
  State().callbacks.erase(id);
}

void ClearMessageCallbacks() {
  std::lock_guard lock(State().mutex);
  State().callbacks.clear();
}

void SetSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  State().sink = std::move(sink);
}

// An empty sink makes Write fall back to DefaultSink.
void ResetSink() { SetSink(nullptr); }

void SetMainThread() {
  std::lock_guard lock(State().mutex);
  State().mainThread = std::this_thread::get_id();
}

bool OnMainThread() {
  std::lock_guard lock(State().mutex);
  return std::this_thread::get_id() == State().mainThread;
}

// Does not look at the switch, so lines queued before SetEnabled(false) still reach the callbacks.
void DeliverQueued() {
  std::deque<Queued> q;
  {
    std::lock_guard lock(State().mutex);
    q.swap(State().queued);
  }
  for (auto& e : q) RunCallbacks(e.type, e.message, e.stack, false);
}

}  // namespace Log
}  // namespace engine
