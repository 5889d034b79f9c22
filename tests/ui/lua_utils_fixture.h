// LuaUtils through the real Lua runtime: a UI world (see UiTest), every class registered, and the
// facade's shared static state cleared before and after each test. `U` is the class table in Lua.
#pragma once

#include "engine/ui/ui_fixture.h"
#include "support/lua_harness.h"
#include "ui/lua_utils.h"

namespace qrva::test {

class LuaUtilsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ClearFacade();
    lua.Run("U = Assets.Code._Manager.LuaUtils");
  }
  void TearDown() override {
    ClearFacade();
    UiTest::TearDown();
  }
  static void ClearFacade() {
    using Assets::Code::_Manager::LuaUtils;
    LuaUtils::UICamera.reset();
    LuaUtils::MainCamera.reset();
    LuaUtils::changeCameraRotate = glm::vec3(0);
    LuaUtils::isChangeCameraRotate = false;
    LuaUtils::_objectAlphaShader.reset();
  }

  LuaHarness lua{true};
};

}  // namespace qrva::test
