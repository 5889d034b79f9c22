/*
 * Drives the whole Lua host through Init, the three ticks, event forwarding and Shutdown, with
 * scripts served from memory. A test adds its main script to the source, calls Init, then reads
 * Lua globals back to see what ran. The host, the event manager and the asset source are shared by
 * the process, so the fixture sets the source before a test and puts all three back afterwards.
 * Failure tests also check that the Lua stack is level and that the host can be closed or started
 * again.
 */
#include "client/lua_host.h"

#include <gtest/gtest.h>

#include "client/lua_host_config.h"
#include "client/lua_manager.h"
#include "core/event_manager.h"
#include "engine/scene.h"
#include "lua/class_builder.h"
#include "lua/registry.h"
#include "support/engine_test.h"
#include "support/lua_memory_source.h"

namespace {

using VOVudu::Manager::LuaManager;

class LuaHostTest : public qrva::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    source = std::make_shared<qrva::test::LuaMemorySource>();
    LuaManager::SetAssetSource(source);
  }
  void TearDown() override {
    // Some tests leave a state whose Init failed or whose quit handler raises, so an error here
    // must not skip the cleanup below.
    try {
      host().Shutdown();
    } catch (...) {
    }
    EventManager::Instance().RemoveAllEvent();
    LuaManager::SetAssetSource(nullptr);
    EngineTest::TearDown();
  }
  static LuaHost& host() { return LuaHost::Instance(); }
  lua_State* L() { return host().luaState->L(); }
  // A global that is missing or not a number reads as 0, so a test expecting 0 should have the
  // script set it first. The pop keeps the stack level for tests that check lua_gettop.
  double Number(const std::string& global) {
    lua_getglobal(L(), global.c_str());
    double v = lua_tonumber(L(), -1);
    lua_pop(L(), 1);
    return v;
  }
  std::string Text(const std::string& global) {
    lua_getglobal(L(), global.c_str());
    const char* s = lua_tostring(L(), -1);
    // The text is copied before the pop, because Lua may free the string once it has left the
    // stack. A nil global gives a null pointer and so an empty result.
    std::string v = s ? s : "";
    lua_pop(L(), 1);
    return v;
  }

  // Shared with LuaManager and kept here so that tests can add scripts, make the bundle
  // unavailable, and read the order of loads and unloads.
  std::shared_ptr<qrva::test::LuaMemorySource> source;
};

// Main registers one listener for each beat, so each counter equals the number of ticks of its
// kind.
const char kCountingMain[] = R"(
  ticks, lates, fixeds, mainCalls = 0, 0, 0, 0
  function Main()
    mainCalls = mainCalls + 1
    UpdateBeat:Add(function() ticks = ticks + 1 end)
    LateUpdateBeat:Add(function() lates = lates + 1 end)
    FixedUpdateBeat:Add(function() fixeds = fixeds + 1; lastFixed = Time.fixedDeltaTime end)
  end
)";

TEST_F(LuaHostTest, RunsMainAndTicksTheThreeBeats) {
  source->Add("main", kCountingMain);
  host().Init();
  EXPECT_TRUE(host().isInit);
  EXPECT_EQ(Number("mainCalls"), 1);
  host().Tick();
  host().Tick();
  host().LateTick();
  host().FixedTick();
  EXPECT_EQ(Number("ticks"), 2);
  EXPECT_EQ(Number("lates"), 1);
  EXPECT_EQ(Number("fixeds"), 1);
  EXPECT_FLOAT_EQ(static_cast<float>(Number("lastFixed")), 0.02f);
  // "Main.lua" is read as "main", the binding layer's start script from the same bundle.
  EXPECT_EQ(source->loaded, (std::vector<std::string>{"binding_start", "binding_event", "main"}));
  // Three scripts were read, yet the bundle itself was loaded once.
  EXPECT_EQ(source->bundleLoads, 1);
  EXPECT_EQ(lua_gettop(L()), 0);
}

// Dots in a module path become underscores and capitals become small, so ui.login.LoginPanel is
// looked up as ui_login_loginpanel.
TEST_F(LuaHostTest, RequireReadsModulePathsAsAssetNames) {
  source->Add("main", R"(
    function Main()
      login = require("ui.login.LoginPanel")
      abc = require("a.b.C")
    end
  )");
  source->Add("ui_login_loginpanel", "return 'login'");
  source->Add("a_b_c", "return 'abc'");
  host().Init();
  EXPECT_EQ(Text("login"), "login");
  EXPECT_EQ(Text("abc"), "abc");
}

TEST_F(LuaHostTest, MissingModuleGivesLuaNotFoundError) {
  source->Add("main", "function Main() require('no.such.Module') end");
  try {
    host().Init();
    FAIL();
  } catch (const lua::LuaException& e) {
    EXPECT_NE(std::string(e.what()).find("module 'no.such.Module' not found"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(host().isInit);
  // The loop is still null because Main failed before Init could finish.
  EXPECT_EQ(host().loop, nullptr);
}

TEST_F(LuaHostTest, TenModulesReadInOneFrameUnloadOverTenLateTicks) {
  source->Add("main", R"(
    function Main()
      UpdateBeat:Add(function()
        if not loadedAll then
          for i = 1, 10 do require("mods.M" .. i) end
          loadedAll = true
        end
      end)
    end
  )");
  for (int i = 1; i <= 10; ++i) source->Add("mods_m" + std::to_string(i), "return " + std::to_string(i));
  // Init queues its own scripts for unloading. They are drained and the record is cleared, so the
  // counts below cover only the ten modules.
  host().Init();
  while (LuaManager::QueuedAssetCount() > 0) host().LateTick();
  source->unloaded.clear();

  host().Tick();
  EXPECT_EQ(LuaManager::QueuedAssetCount(), 10u);
  // Each late tick unloads one asset, in the order they were read: tick 1 gives mods_m1 and tick
  // 10 gives mods_m10.
  for (size_t i = 1; i <= 10; ++i) {
    host().LateTick();
    ASSERT_EQ(source->unloaded.size(), i);
    EXPECT_EQ(source->unloaded.back(), "mods_m" + std::to_string(i));
  }
  // An eleventh late tick finds the queue empty and must not unload anything twice.
  host().LateTick();
  EXPECT_EQ(source->unloaded.size(), 10u);
}

TEST_F(LuaHostTest, MissingBeatTableEndsInit) {
  // The binding scripts run before main, so this assignment removes a beat table that already
  // exists, and Init then finds it missing.
  source->Add("main", "LateUpdateBeat = nil function Main() end");
  try {
    host().Init();
    FAIL();
  } catch (const lua::LuaException& e) {
    EXPECT_STREQ(e.what(), "Lua table LateUpdateBeat not exists");
  }
  EXPECT_FALSE(host().isInit);
}

TEST_F(LuaHostTest, MissingMainEndsInit) {
  source->Add("main", "x = 1");
  EXPECT_THROW(host().Init(), lua::LuaException);
  EXPECT_EQ(host().loop, nullptr);
}

TEST_F(LuaHostTest, MissingBundleReadsEveryFileAsMissing) {
  source->available = false;
  // With no bundle even the binding's start script cannot be read, so Init throws; the cause
  // itself is found in the log.
  EXPECT_THROW(host().Init(), lua::LuaException);
  bool reported = false;
  for (auto& [type, line] : logged) reported |= line.find("Lua bundle luascript.assetbundle could not be loaded") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(LuaHostTest, TheSocketSwitchDecidesWhetherTheSocketModulesArePreloaded) {
  source->Add("main", "function Main() end");
  // The switch takes effect during Init, so each round sets it first and closes the host before
  // the next round.
  for (bool on : {false, true}) {
    LuaHostConfig::openLuaSocket = on;
    host().Init();
    host().luaState->DoString(
        "SOCKET, MIME, CJSON = type(package.preload['socket.core']), type(package.preload['mime.core']), "
        "type(package.loaded['cjson'])");
    EXPECT_EQ(Text("SOCKET"), on ? "function" : "nil") << on;
    EXPECT_EQ(Text("MIME"), on ? "function" : "nil") << on;
    EXPECT_EQ(Text("CJSON"), "table");  // always open
    host().Shutdown();
  }
  // The switch is static and outlives this test; other tests expect it to be on.
  LuaHostConfig::openLuaSocket = true;
}

TEST_F(LuaHostTest, ForwardingBeforeMainAndWithoutGlobalsDoesNothing) {
  // These four calls run before Init, when there is no Lua state to forward to.
  EXPECT_NO_THROW(host().DispatchEvent(-2, "Error\nbefore main"));
  EXPECT_NO_THROW(host().OnPause(true));
  EXPECT_NO_THROW(host().Tick());
  EXPECT_NO_THROW(host().LateTick());
  source->Add("main", "calls = 0\nfunction Main() calls = calls + 1 end");
  host().Init();
  EXPECT_NO_THROW(host().OnPause(true));  // no OnApplicationPause in Lua
  EXPECT_NO_THROW(host().DispatchEvent(-2, "text"));
  EXPECT_NO_THROW(host().Tick());
  // The repeated calls above must not run Main again.
  EXPECT_EQ(Number("calls"), 1);
  EXPECT_EQ(CountLogged(engine::LogType::Error), 0);
  EXPECT_EQ(CountLogged(engine::LogType::Exception), 0);
}

TEST_F(LuaHostTest, ForwardsPauseEventsAndSceneLoads) {
  source->Add("main", R"(
    function Main() end
    function OnApplicationPause(p) paused = tostring(p) end
    function DispatchEvent(id, text) got = id .. ":" .. text end
    function OnLevelWasLoaded(i) level = i end
  )");
  host().Init();
  host().OnPause(true);
  host().DispatchEvent(-2, "boom");
  EXPECT_EQ(Text("paused"), "true");
  EXPECT_EQ(Text("got"), "-2:boom");
  engine::SceneManager::AddScene("first", [] {});
  engine::SceneManager::AddScene("second", [] {});
  ASSERT_TRUE(engine::SceneManager::LoadSceneNow("second"));
  // Scene indexes start at 0 in the order of adding, so "second" arrives in Lua as 1.
  EXPECT_EQ(Number("level"), 1);
}

TEST_F(LuaHostTest, FailingTickRaisesLuaExceptionWithCleanStack) {
  source->Add("main", R"(
    function Main() UpdateBeat:Add(function() error("tick failed") end) end
    function LateUpdate() error("late failed") end
  )");
  host().Init();
  try {
    host().Tick();
    FAIL();
  } catch (const lua::LuaException& e) {
    EXPECT_NE(std::string(e.what()).find("tick failed"), std::string::npos);
  }
  // The error message and handler must be popped even when the call raises, or every failing frame
  // would grow the stack.
  EXPECT_EQ(lua_gettop(L()), 0);
  EXPECT_THROW(host().LateTick(), lua::LuaException);
  EXPECT_EQ(lua_gettop(L()), 0);
  host().FixedTick();
}

// The Lua handler calls back into the host before it raises. That inner DispatchEvent returns
// without entering Lua, so calls is 1 after the first dispatch instead of growing by recursion.
TEST_F(LuaHostTest, NestedDispatchFromLuasOwnFailingHandlerIsDropped) {
  source->Add("main", R"(
    calls = 0
    function Main() end
    function DispatchEvent(id, text)
      calls = calls + 1
      ForwardToHost(id, "again: " .. text)
      error("handler failed")
    end
  )");
  host().Init();
  // The empty module name puts the function among the globals, where the script calls it.
  lua::ModuleBuilder(*host().luaState, "").Function("ForwardToHost", [](int id, const std::string& text) {
    LuaHost::Instance().DispatchEvent(id, text);
  });
  EXPECT_THROW(host().DispatchEvent(-2, "first"), lua::LuaException);
  EXPECT_EQ(Number("calls"), 1);
  // The guard is over once the failing dispatch has ended.
  EXPECT_THROW(host().DispatchEvent(-2, "second"), lua::LuaException);
  EXPECT_EQ(Number("calls"), 2);
}

// The handler raises while the log hook is still running. A count of 1 shows that its own failure
// is not sent back to Lua as another event.
TEST_F(LuaHostTest, EngineErrorsReachLuaOnceThroughALogHook) {
  source->Add("main", R"(
    calls = 0
    function Main() end
    function DispatchEvent(id, text) calls = calls + 1; error("handler failed") end
  )");
  host().Init();
  int hook = engine::Log::AddMessageCallback([](const std::string& msg, const std::string&, engine::LogType type) {
    if (type == engine::LogType::Error || type == engine::LogType::Exception) LuaHost::Instance().DispatchEvent(-2, msg);
  });
  engine::Log::Error("engine failure");
  engine::Log::RemoveMessageCallback(hook);
  EXPECT_EQ(Number("calls"), 1);
}

// Three cases: with no traceback global the message comes back unchanged, with one its returned
// text is used, and when it returns nothing the result is empty.
TEST_F(LuaHostTest, TracebackFromLuaOrTheMessage) {
  source->Add("main", "function Main() end");
  host().Init();
  EXPECT_EQ(host().GetTraceback("msg"), "msg");
  host().luaState->DoString("function traceback(m) return 'tb:' .. m end");
  EXPECT_EQ(host().GetTraceback("msg"), "tb:msg");
  host().luaState->DoString("function traceback(m) end");
  EXPECT_EQ(host().GetTraceback("msg"), "");
  EXPECT_EQ(host().CallTraceError(), "");
}

TEST_F(LuaHostTest, ShutdownClearsEveryReferenceAndNeverCallsTheClosedState) {
  source->Add("main", R"(
    function Main()
      EventManagerAgent.addEventListener(6, function() reached = true end, 0)
    end
    function OnApplicationQuit() quitCalled = true end
    function OnApplicationPause() end
    function DispatchEvent() end
    function OnLevelWasLoaded() end
  )");
  host().Init();
  ASSERT_NE(LuaHost::GetMainState(), nullptr);
  host().luaState->DoString("assert(not quitCalled)");
  // This copy outlives Shutdown on purpose: closing the state must invalidate references held
  // outside the host as well.
  lua::LuaFunction quit = host().applicationQuit;
  host().Shutdown();
  EXPECT_FALSE(host().isInit);
  EXPECT_EQ(LuaHost::GetMainState(), nullptr);
  EXPECT_EQ(host().loop, nullptr);
  EXPECT_FALSE(host().levelLoaded);
  EXPECT_FALSE(host().applicationPause);
  EXPECT_FALSE(host().applicationQuit);
  EXPECT_FALSE(host().mdispatchEvent);
  EXPECT_FALSE(quit.IsValid());
  // Everything after the close reaches nothing.
  EventManager::Instance().DispatchEvent(EventName::LoginStart);
  // The pointers and functions are cleared by now, so each of these calls, the second Shutdown
  // included, must return without touching the closed state.
  host().DispatchEvent(-2, "after");
  host().OnPause(true);
  host().Tick();
  host().LateTick();
  host().FixedTick();
  host().Shutdown();
  // And the host starts again.
  host().Init();
  EXPECT_TRUE(host().isInit);
}

TEST_F(LuaHostTest, FailingQuitHandlerStillClosesTheState) {
  source->Add("main", "function Main() end function OnApplicationQuit() error('quit failed') end");
  host().Init();
  // The quit error reaches the caller only after the state is closed, so a throwing Shutdown still
  // leaves the host ready for another Init.
  EXPECT_THROW(host().Shutdown(), lua::LuaException);
  EXPECT_EQ(LuaHost::GetMainState(), nullptr);
  EXPECT_FALSE(host().isInit);
}

// Slashes become underscores and capitals become small. The .lua ending is matched by case before
// the lowering: x.lua.lua loses both endings, while Dir/Sub.Lua keeps its own and becomes
// dir_sub.lua.
TEST(LuaManagerNames, AssetNameRule) {
  struct Row {
    const char* file;
    const char* asset;
  } rows[] = {{"Main.lua", "main"}, {"ui/login/LoginPanel", "ui_login_loginpanel"}, {"a/b/C", "a_b_c"},
              {"x.lua.lua", "x"}, {"Dir/Sub.Lua", "dir_sub.lua"}};
  for (const auto& r : rows) EXPECT_EQ(LuaManager::AssetName(r.file), r.asset) << r.file;
}

}  // namespace
