/*
 * Runs Lua scripts against EventManagerAgent, which puts Lua functions on the same EventManager
 * bus that C++ code uses, so events pass in both directions. Adding a listener returns a numeric
 * handle and files the callback in a table for its parameter count; removal needs the event, the
 * handle and that same count. Bus, tables and handle counter are static state, which the fixture
 * clears around each test.
 */
#include "core/event_manager_agent.h"

#include <gtest/gtest.h>

#include "core/event_manager.h"
#include "support/engine_test.h"
#include "support/lua_harness.h"

namespace {

class EventManagerAgentTest : public qrva::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    EventManager::Instance().RemoveAllEvent();
    // Handles are drawn from this counter. Starting it at 0 makes the first handle of each test 0,
    // which the exact handle numbers and the count(0) lookups below rely on.
    EventManagerAgent::callback_count = 0;
    for (auto* t : {&EventManagerAgent::g_callback_void_param, &EventManagerAgent::g_callback_one_param,
                    &EventManagerAgent::g_callback_two_param, &EventManagerAgent::g_callback_three_param})
      t->clear();
  }
  // The Lua state is a member of the fixture and is destroyed only after TearDown, so the
  // callbacks are dropped here while their state is still open.
  void TearDown() override {
    EventManager::Instance().RemoveAllEvent();
    for (auto* t : {&EventManagerAgent::g_callback_void_param, &EventManagerAgent::g_callback_one_param,
                    &EventManagerAgent::g_callback_two_param, &EventManagerAgent::g_callback_three_param})
      t->clear();
    EngineTest::TearDown();
  }
  qrva::test::LuaHarness lua{true};
};

TEST_F(EventManagerAgentTest, HandlesCountUpAlsoForUnsupportedCounts) {
  // One counter serves all parameter counts. The call with count 5 still uses up handle 3, so the
  // next listener gets 4, and handles need not be consecutive within one table.
  EXPECT_EQ(lua.RunJoined(R"(
    local f = function() end
    local A = EventManagerAgent
    record(A.addEventListener(6, f, 0), A.addEventListener(6, f, 0), A.addEventListener(7, f, 1))
    record(A.addEventListener(8, f, 5), A.addEventListener(8, f, 2))
  )"),
            "0 1 2 3 4");
  EXPECT_EQ(EventManager::Instance().ListenerCount(EventName::LoginStart), 2u);
  EXPECT_EQ(EventManagerAgent::g_callback_two_param.size(), 1u);
}

TEST_F(EventManagerAgentTest, DispatchReachesListenersOfTheSameArgumentCount) {
  EXPECT_EQ(lua.RunJoined(R"(
    local got = {}
    EventManagerAgent.addEventListener(6, function() got[#got + 1] = "none" end, 0)
    EventManagerAgent.addEventListener(9, function(a) got[#got + 1] = "one:" .. tostring(a) end, 1)
    EventManagerAgent.addEventListener(10, function(a, b) got[#got + 1] = "two:" .. a .. b end, 2)
    EventManagerAgent.dispatchEvent(6)
    EventManagerAgent.dispatchEvent(6, "x")
    EventManagerAgent.dispatchEvent(9, 42)
    EventManagerAgent.dispatchEvent(9)
    EventManagerAgent.dispatchEvent(10, "a", "b")
    record(table.concat(got, ","))
  )"),
            "none,one:42,two:ab");
  // Listeners with arguments also write a log line that starts with their parameter count: 42
  // gives "142", and the pair "a", "b" leaves "2b".
  bool logged1 = false, logged2 = false;
  for (auto& [type, line] : logged) {
    logged1 |= line == "142";
    logged2 |= line == "2b";
  }
  EXPECT_TRUE(logged1);
  EXPECT_TRUE(logged2);
}

TEST_F(EventManagerAgentTest, OneArgumentListenersLogObjectsByTheirTextForm) {
  std::string shown = lua.RunJoined(R"(
    EventManagerAgent.addEventListener(9, function(a) end, 1)
    local t = {}
    EventManagerAgent.dispatchEvent(9, t)
    record(tostring(t))
  )");
  // A C++ object without a text form of its own is logged by its type name, in the spelling of the
  // standard library in use.
  EventManager::Instance().DispatchEvent(static_cast<EventName>(9), std::vector<int>{1});
  std::vector<std::string> ones;
  for (auto& [type, line] : logged)
    if (line.rfind("1", 0) == 0) ones.push_back(line);
  EXPECT_EQ(ones, (std::vector<std::string>{"1" + shown, "1std::vector<int, std::allocator<int> >"}));
  EXPECT_EQ(shown.rfind("table: 0x", 0), 0u) << shown;
}

TEST_F(EventManagerAgentTest, DispatchWithMoreThanThreeArgumentsRaisesAndCallsNobody) {
  lua.Run(R"(
    calls = 0
    EventManagerAgent.addEventListener(11, function(a, b, c) calls = calls + 1 end, 3)
    EventManagerAgent.dispatchEvent(11, 1, 2, 3)
  )");
  // The count is checked before anyone is called, so calls keeps the 1 from the dispatch with
  // three arguments.
  std::string error = lua.RunError("EventManagerAgent.dispatchEvent(11, 1, 2, 3, 4)");
  EXPECT_NE(error.find("at most 3 arguments"), std::string::npos) << error;
  EXPECT_EQ(lua.RunJoined("record(calls)"), "1");
}

TEST_F(EventManagerAgentTest, ProgramDispatchesReachLua) {
  lua.Run("EventManagerAgent.addEventListener(-12, function(tag) atlas = tag end, 1)");
  EventManager::Instance().DispatchEvent(EventName::SpriteAtlasCallback, std::string("icons"));
  EXPECT_EQ(lua.RunJoined("record(atlas)"), "icons");
}

TEST_F(EventManagerAgentTest, RemoveNeedsTheRightCount) {
  // The handle is looked up under the count given. With count 1 the removal does not find handle
  // 0, the listener stays, and the dispatch raises calls to 1.
  lua.Run(R"(
    calls = 0
    h = EventManagerAgent.addEventListener(6, function() calls = calls + 1 end, 0)
    EventManagerAgent.removeEventListener(6, h, 1)
    EventManagerAgent.dispatchEvent(6)
  )");
  EXPECT_EQ(EventManagerAgent::g_callback_void_param.count(0), 1u);
  lua.Run("EventManagerAgent.removeEventListener(6, h, 0); EventManagerAgent.dispatchEvent(6)");
  EXPECT_EQ(lua.RunJoined("record(calls)"), "1");
  EXPECT_EQ(EventManagerAgent::g_callback_void_param.count(0), 0u);
  // Removal clears both sides, the agent's table and the bus; with its last listener gone, the key
  // itself disappears.
  EXPECT_FALSE(EventManager::Instance().HasKey(EventName::LoginStart));
}

TEST_F(EventManagerAgentTest, ListenerRemovingItselfFinishesTheDispatchUnderWay) {
  // h1 is declared on a line of its own because the function has to capture that local; inside
  // "local h1 = ..." the name would still mean a global. The first dispatch gives "first,second"
  // despite the removal halfway, the second only "second".
  EXPECT_EQ(lua.RunJoined(R"(
    local order = {}
    local h1
    h1 = EventManagerAgent.addEventListener(6, function()
      order[#order + 1] = "first"
      EventManagerAgent.removeEventListener(6, h1, 0)
    end, 0)
    EventManagerAgent.addEventListener(6, function() order[#order + 1] = "second" end, 0)
    EventManagerAgent.dispatchEvent(6)
    EventManagerAgent.dispatchEvent(6)
    record(table.concat(order, ","))
  )"),
            "first,second,second");
}

TEST_F(EventManagerAgentTest, LuaErrorInAListenerEndsTheDispatch) {
  // The error travels from the listener through the C++ dispatch back into the calling script, so
  // the second listener never sets later and it reads as nil.
  EXPECT_NE(lua.RunError(R"(
    EventManagerAgent.addEventListener(6, function() error("listener failed") end, 0)
    EventManagerAgent.addEventListener(6, function() later = true end, 0)
    EventManagerAgent.dispatchEvent(6)
  )")
                .find("listener failed"),
            std::string::npos);
  EXPECT_EQ(lua.RunJoined("record(later)"), "nil");
}

TEST_F(EventManagerAgentTest, ListenersOfAClosedStateDoNothing) {
  {
    // This state closes at the end of the block, but its listeners stay on the bus, which outlives
    // it. Calling into the closed state would be undefined behaviour, so they have to notice its
    // end and return quietly. Counts 0 and 1 are both tried because their callbacks are kept in
    // different tables.
    qrva::test::LuaHarness other{true};
    other.Run(R"(
      EventManagerAgent.addEventListener(6, function() error('must not run') end, 0)
      EventManagerAgent.addEventListener(6, function() error('must not run') end, 1)
    )");
  }
  // A listener of the live state, added after the closed ones, still runs.
  lua.Run("calls = 0; EventManagerAgent.addEventListener(6, function() calls = calls + 1 end, 0)");
  EXPECT_NO_THROW(EventManager::Instance().DispatchEvent(EventName::LoginStart));
  EXPECT_NO_THROW(EventManager::Instance().DispatchEvent(EventName::LoginStart, EventArg(std::string("x"))));
  EXPECT_EQ(lua.RunJoined("record(calls)"), "1");
  EXPECT_EQ(CountLogged(engine::LogType::Error), 0);
  EXPECT_EQ(CountLogged(engine::LogType::Exception), 0);
}

}  // namespace
