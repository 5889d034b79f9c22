/*
 * Runs test scripts inside the client's shared Lua host. SetUp installs the in-memory source with
 * the shared kit in it, StartHost then initialises the host and can tie its tick to the frame
 * loop, and FramesUntilTrue alternates frames with Eval. Eval uses the host's luaState, so it
 * needs a started host.
 */
#include "support/lua_script_test.h"

#include "client/lua_host.h"
#include "client/lua_manager.h"
#include "engine/ui/ui_types.h"

namespace qrva::test {

using VOVudu::Manager::LuaManager;

namespace {

// require 'test.kit': the pieces UI test scripts share.
constexpr const char* kKit = R"(
  local K = {}
  -- A rectangle object under parent (when given) at (x, y) of size (w, h); returns it and its
  -- RectTransform.
  function K.rect(name, parent, x, y, w, h)
    local go = GameObject.New(name)
    if parent then go.transform:SetParent(parent.transform, false) end
    local rt = go:AddComponent('RectTransform')
    rt.anchoredPosition = Vector2.New(x, y)
    rt.sizeDelta = Vector2.New(w, h)
    return go, rt
  end
  -- An event system and the canvas 'UI_Canvas'; returns the canvas.
  function K.canvas()
    GameObject.New('EventSystem'):AddComponent('EventSystem')
    local canvas = GameObject.New('UI_Canvas')
    canvas:AddComponent('RectTransform')
    canvas:AddComponent('Canvas')
    return canvas
  end
  -- An update function that runs the next of steps each call, then sets T.done.
  function K.stepper(T, steps)
    local index = 0
    return function()
      index = index + 1
      local step = steps[index]
      if step then step() elseif not T.done then T.done = true end
    end
  end
  return K
)";

}  // namespace

void LuaScriptTest::SetUp() {
  EngineTest::SetUp();
  engine::RegisterUiTypes();
  source = std::make_shared<LuaMemorySource>();
  source->Add("test_kit", kKit);
  LuaManager::SetAssetSource(source);
}

void LuaScriptTest::TearDown() {
  // The host goes first, while the engine world its scripts use still exists.
  StopHost();
  EngineTest::TearDown();
}

void LuaScriptTest::StopHost() {
  // The flag is set before the work, so a test may stop the host early and TearDown then does
  // nothing more here.
  if (std::exchange(stopped_, true)) return;
  try {
    LuaHost::Instance().Shutdown();
  } catch (...) {
  }
  LuaManager::SetAssetSource(nullptr);
}

void LuaScriptTest::StartHost(bool tickEachFrame) {
  LuaHost::Instance().Init();
  if (tickEachFrame) engine::Player::AddHook(engine::FramePhase::Update, [] { LuaHost::Instance().Tick(); });
}

bool LuaScriptTest::FramesUntilTrue(const std::string& flag, int maxFrames, double dt) {
  // The flag is read before each step, so one that is already true costs no frame. With maxFrames
  // 3 at most three frames run, and the check below sees the result of the third.
  for (int i = 0; i < maxFrames && Eval(flag) != "true"; ++i) Frames(1, dt);
  if (Eval(flag) == "true") return true;
  ADD_FAILURE() << flag << " is not true after " << maxFrames << " frames";
  return false;
}

std::string LuaScriptTest::Eval(const std::string& expr) {
  auto& lua = *LuaHost::Instance().luaState;
  // The expression is pasted into a chunk, so it must be one that fits as a call argument. The
  // result passes through the global TEST_OUT, which each call overwrites.
  lua.DoString("TEST_OUT = tostring(" + expr + ")");
  lua_getglobal(lua.L(), "TEST_OUT");
  std::string s = lua_tostring(lua.L(), -1);
  lua_pop(lua.L(), 1);
  return s;
}

void LuaScriptTest::ExpectNoErrors() {
  EXPECT_EQ(CountLogged(engine::LogType::Exception), 0);
  EXPECT_EQ(CountLogged(engine::LogType::Error), 0);
}

}  // namespace qrva::test
