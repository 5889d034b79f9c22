/*
 * Checks how the log passes messages to registered callbacks: at once for lines from the main
 * thread, at DeliverQueued for lines from other threads, and not at all while logging is off.
 * SetMainThread comes first, since it decides which lines count as foreign. Callbacks and the
 * on/off switch belong to the whole process, so a test removes its callback by id and turns
 * logging on again.
 */
#include "engine/log.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace {

// What the message callbacks see; the lines themselves are kept off standard error.
struct CallbackLines {
  qrva::test::LogCapture quiet;
  std::vector<std::pair<engine::LogType, std::string>> seen;
  int id;
  CallbackLines() {
    engine::Log::SetMainThread();
    id = engine::Log::AddMessageCallback(
        [this](const std::string& m, const std::string&, engine::LogType t) { seen.emplace_back(t, m); });
  }
  // The body runs before the members are destroyed, so the callback, which holds this, is gone
  // while seen still exists.
  ~CallbackLines() { engine::Log::RemoveMessageCallback(id); }
};

TEST(LogThreaded, CallbacksSeeLinesOfOtherThreadsOnlyAtDelivery) {
  CallbackLines cap;
  // Joining first means the empty list below shows a line held back, not one yet to be logged.
  std::thread([] { engine::Log::Error("from worker"); }).join();
  EXPECT_TRUE(cap.seen.empty());
  engine::Log::DeliverQueued();
  ASSERT_EQ(cap.seen.size(), 1u);
  EXPECT_EQ(cap.seen[0].first, engine::LogType::Error);
  EXPECT_EQ(cap.seen[0].second, "from worker");
}

TEST(LogThreaded, MainThreadCallbacksNeverSeeLinesOfOtherThreads) {
  CallbackLines all;
  std::vector<std::string> mainOnly;
  int id = engine::Log::AddMainThreadMessageCallback(
      [&](const std::string& m, const std::string&, engine::LogType) { mainOnly.push_back(m); });
  std::thread([] { engine::Log::Error("from worker"); }).join();
  engine::Log::DeliverQueued();
  engine::Log::Error("from main");
  engine::Log::RemoveMessageCallback(id);
  EXPECT_EQ(mainOnly, (std::vector<std::string>{"from main"}));
  EXPECT_EQ(all.seen.size(), 2u);
}

TEST(Log, CallbackThatLogsDoesNotRecurse) {
  engine::Log::SetMainThread();
  qrva::test::LogCapture quiet;
  int calls = 0;
  int id = engine::Log::AddMessageCallback([&](const std::string&, const std::string&, engine::LogType) {
    ++calls;
    engine::Log::Error("again");
  });
  engine::Log::Error("first");
  engine::Log::RemoveMessageCallback(id);
  EXPECT_EQ(calls, 1);
}

TEST(Log, SwitchedOffWritesNothing) {
  CallbackLines cap;
  engine::Log::SetEnabled(false);
  engine::Log::Error("hidden");
  engine::Log::SetEnabled(true);
  EXPECT_TRUE(cap.seen.empty());
  // Pins the numeric values, so reordering the enum fails here.
  EXPECT_EQ(static_cast<int>(engine::LogType::Error), 0);
  EXPECT_EQ(static_cast<int>(engine::LogType::Exception), 4);
}

}  // namespace
