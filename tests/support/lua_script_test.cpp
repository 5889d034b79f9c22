#include "support/lua_script_test.h"

#include "client/lua_host.h"
#include "client/lua_manager.h"
#include "engine/ui/ui_types.h"

namespace qrva::test {

using VOVudu::Manager::LuaManager;

void LuaScriptTest::SetUp() {
  EngineTest::SetUp();
  engine::RegisterUiTypes();
  source = std::make_shared<LuaMemorySource>();
  LuaManager::SetAssetSource(source);
}

void LuaScriptTest::TearDown() {
  StopHost();
  EngineTest::TearDown();
}

void LuaScriptTest::StopHost() {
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
  for (int i = 0; i < maxFrames && Eval(flag) != "true"; ++i) Frames(1, dt);
  if (Eval(flag) == "true") return true;
  ADD_FAILURE() << flag << " is not true after " << maxFrames << " frames";
  return false;
}

std::string LuaScriptTest::Eval(const std::string& expr) {
  auto& lua = *LuaHost::Instance().luaState;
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
