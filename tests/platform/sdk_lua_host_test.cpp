// Game scripts run by the Lua host log in and pay through the facade, against the scripted SDK
// stand-in, frame by frame.
#include <gtest/gtest.h>

#include "client/lua_host.h"
#include "client/lua_manager.h"
#include "core/event_manager.h"
#include "sdk_fixture.h"
#include "support/lua_memory_source.h"

namespace {

using device::VorelSdkBridge;
using VOVudu::Manager::LuaManager;

// The login waits for the second UpdateBeat call, so it runs from the update tick and not from
// Main(). The pattern splits "0,u-77,TOKEN-e2e-5150,player77" into code "0" and uid "u-77". `paid`
// is set only by payCallback, so it stays nil as long as no pay result arrives.
const char kLoginAndPay[] = R"lua(
  state = "start"
  function Main()
    local sdk = PlatformSdkManager.Instance
    sdk.loginCallbackEvent = function(result)
      local code, uid = string.match(result, "^(%d+),([^,]*)")
      if code == "0" then
        state = "logged in " .. uid
        sdk:setRoleData("3", "r1", "Hero", "10", "s1", "One", "0", "0", "1700000000")
        sdk:vorel_pay("order-1", "60 gems", 600, "gems60", "s1", "Hero", "10", "")
      else
        state = "login failed " .. result
      end
    end
    sdk.payCallback = function(result) paid = result end
    UpdateBeat:Add(function()
      frames = (frames or 0) + 1
      if frames == 2 then sdk:vlsdk_login() end
    end)
  end
)lua";

class SdkLuaHostTest : public qrva::test::SdkFixture {
 protected:
  // SetCallBack() needs the manager that the base SetUp creates. The script source is in place
  // before either test calls Init().
  void SetUp() override {
    SdkFixture::SetUp();
    manager->SetCallBack();
    source = std::make_shared<qrva::test::LuaMemorySource>();
    source->Add("main", kLoginAndPay);
    LuaManager::SetAssetSource(source);
  }
  // The Lua host goes down first, while the manager whose slots hold the script's functions still
  // exists. An exception from Shutdown() is swallowed so that the remaining resets still run and
  // the next test does not inherit events or the script source.
  void TearDown() override {
    try {
      LuaHost::Instance().Shutdown();
    } catch (...) {
    }
    EventManager::Instance().RemoveAllEvent();
    LuaManager::SetAssetSource(nullptr);
    SdkFixture::TearDown();
  }
  // lua_tostring gives null for nil, which becomes "(nil)". The text is copied before the pop
  // because Lua guarantees the pointer only while the value is on the stack.
  std::string Global(const char* name) {
    lua_State* L = LuaHost::Instance().luaState->L();
    lua_getglobal(L, name);
    const char* s = lua_tostring(L, -1);
    std::string v = s ? s : "(nil)";
    lua_pop(L, 1);
    return v;
  }
  // One frame as the client core runs it: the engine's frame (Java-side strings delivered
  // first), then the Lua update tick.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Frame();
      LuaHost::Instance().Tick();
    }
  }
  std::shared_ptr<qrva::test::LuaMemorySource> source;
};

TEST_F(SdkLuaHostTest, ScriptsLogInAndPayEndToEnd) {
  sdk->AnswerWith("login", {VorelSdkBridge::LoginSuccess("u-77", "TOKEN-e2e-5150", "player77")});
  LuaHost::Instance().Init();
  // The login leaves in the second tick, so its answer can arrive in frame 3 at the earliest, and
  // the pay result needs a later frame again. Six frames leave room for both.
  Frames(6);
  EXPECT_EQ(Global("state"), "logged in u-77");
  EXPECT_EQ(Global("paid"), "ok");
  ASSERT_EQ(sdk->CallsOf("pay").size(), 1u);
  // The product id "gems60" is passed to vorel_pay but is not part of the record. The amount is a
  // bare number, while the role level stays a quoted text.
  EXPECT_EQ(sdk->CallsOf("pay")[0].args[0].AsString(),
            R"({"order_id":"order-1","good_name":"60 gems","amount":600,"server_id":"s1","role_name":"Hero","role_level":"10","extension":""})");
  EXPECT_EQ(sdk->CallsOf("setRoleData").size(), 1u);
  EXPECT_FALSE(log.Contains("TOKEN-e2e-5150"));
}

TEST_F(SdkLuaHostTest, ScriptsHearALoginFailureAndPayNothing) {
  sdk->AnswerWith("login", {VorelSdkBridge::Failure(2, 1005, "busy")});
  LuaHost::Instance().Init();
  Frames(6);
  // The code captured here is "1", so the script takes its else branch and never reaches
  // vorel_pay.
  EXPECT_EQ(Global("state"), "login failed 1,1005,busy");
  EXPECT_EQ(Global("paid"), "(nil)");
  EXPECT_TRUE(sdk->CallsOf("pay").empty());
}

}  // namespace
