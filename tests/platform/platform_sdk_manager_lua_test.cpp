// The facade as Lua scripts use it, against the scripted Android side.
#include <gtest/gtest.h>

#include "engine/texture.h"
#include "platform/game_center_sdk.h"
#include "platform/steam_manager.h"
#include "sdk_fixture.h"
#include "support/lua_harness.h"

namespace {

using device::VorelSdkBridge;

// The Lua state is a member of the derived class, so it is built after the fixture's own members
// and destroyed before them.
class PlatformSdkManagerLuaTest : public qrva::test::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    // Needs manager, so it comes after the base SetUp.
    manager->SetCallBack();
  }
  qrva::test::LuaHarness lua{true};
};

TEST_F(PlatformSdkManagerLuaTest, ScriptLogsInAndPaysThroughTheFacade) {
  // Sets the answer in advance; it is delivered in the frame after the login call.
  sdk->AnswerWith("login", {VorelSdkBridge::LoginSuccess("u1", "TOKEN-lua-77", "acc")});
  // The last value is recorded right after vlsdk_login and shows that the slot has not been called
  // inside that call.
  EXPECT_EQ(lua.RunJoined(R"(
    local m = PlatformSdkManager.getInstance()
    record(PlatformSdkManager.GetSdkManagerName(), m:GetFreeDiskSpace() > 0)
    m.loginCallbackEvent = function(s) login = s end
    m.payCallback = function(s) paid = s end
    m:vlsdk_login()
    record(login == nil)
  )"),
            "AndroidSdkManager true true");
  Frame();
  EXPECT_EQ(lua.RunJoined(R"(
    record(login)
    PlatformSdkManager.Instance:vorel_pay("A1", "G", 600, "P", "S1", "R", "10", "")
  )"),
            "0,u1,TOKEN-lua-77,acc");
  Frame();
  EXPECT_EQ(lua.RunJoined("record(paid)"), "ok");
  // The fourth argument, "P", does not appear in the record sent to Java; the empty extension
  // does, as "".
  EXPECT_EQ(sdk->CallsOf("pay").at(0).args.at(0).AsString(),
            R"({"order_id":"A1","good_name":"G","amount":600,"server_id":"S1","role_name":"R","role_level":"10","extension":""})");
  // The token reaches the script's slot but must stay out of the log.
  EXPECT_FALSE(log.Contains("TOKEN-lua-77"));
}

TEST_F(PlatformSdkManagerLuaTest, LoginFailureAndLogoutReachLuaInTheirForms) {
  // Of the three values the code 1005 and the text reach the script. The leading 1 in
  // "1,1005,busy" marks the failure and is not the 2 given here.
  sdk->AnswerWith("login", {VorelSdkBridge::Failure(2, 1005, "busy")});
  // select('#', ...) counts the arguments, which tells a call with none from a call with a single
  // nil.
  lua.Run(R"(
    local m = PlatformSdkManager.Instance
    m.loginCallbackEvent = function(s) login = s end
    m.logOutCallbackEvent = function(...) logoutArgs = select('#', ...) logoutText = ... end
    m:vlsdk_login()
    m:vorel_exit()
  )");
  Frame();
  EXPECT_EQ(lua.RunJoined("record(login, logoutArgs, logoutText)"), "1,1005,busy 0 nil");
}

TEST_F(PlatformSdkManagerLuaTest, AJavaExceptionBecomesALuaError) {
  // Replaces the Java method with one that throws, so the exception starts on the Java side of the
  // call.
  activity->SetMethod("GetBattteryValue", [](const device::JavaArgs&) -> device::JavaValue {
    throw device::AndroidJavaException("java.lang.SecurityException", "no battery permission");
  });
  // The error text carries the facade method as well as the Java class and message, so a script
  // author can find the failing call.
  std::string error = lua.RunError("PlatformSdkManager.Instance:UpdatePower()");
  EXPECT_NE(error.find("UpdatePower"), std::string::npos) << error;
  EXPECT_NE(error.find("java.lang.SecurityException: no battery permission"), std::string::npos) << error;
  // The error is an ordinary Lua one: pcall catches it and the script carries on.
  EXPECT_EQ(lua.RunJoined(R"(
    local ok = pcall(function() PlatformSdkManager.Instance:UpdatePower() end)
    record(ok)
  )"),
            "false");
}

TEST_F(PlatformSdkManagerLuaTest, SlotsReadBackAndCanBeClearedOrCalledFromLua) {
  std::vector<std::optional<std::string>> custom;
  manager->customCallBack = Recorder(custom);  // a slot C++ filled (the updater's quit handler)
  // A Lua function read back from a slot is the same function, so == holds, and an unset slot
  // reads as nil. Calling the C++ slot with no argument arrives there as nullopt. A slot set from
  // Lua can also be called from Lua.
  EXPECT_EQ(lua.RunJoined(R"(
    local m = PlatformSdkManager.Instance
    local f = function(s) end
    m.payCallback = f
    record(m.payCallback == f, m.publicCallBack == nil)
    m.customCallBack("from lua")
    m.customCallBack()
    m.payCallback = nil
    record(m.payCallback == nil)
    m.initSuccessCallEvent = function(s) inited = s end
    m.initSuccessCallEvent("set and called by Lua")
    record(inited)
  )"),
            "true true true set and called by Lua");
  EXPECT_EQ(custom, (std::vector<std::optional<std::string>>{"from lua", std::nullopt}));
}

// A C++ slot Lua read and then dropped is released at the frame tick, not inside the collector.
TEST_F(PlatformSdkManagerLuaTest, ACppSlotLuaDroppedIsReleasedOutsideTheCollector) {
  auto alive = std::make_shared<int>(0);
  // Watches the captured value without keeping it alive, so it shows when the last copy of the C++
  // function is gone.
  std::weak_ptr<int> watch = alive;
  manager->customCallBack = [alive](const std::optional<std::string>&) {};
  // From here on the slot's function is the sole owner.
  alive.reset();
  // Reading the slot gives Lua its own hold on the function, which outlasts the clearing of the
  // slot on the next line.
  lua.Run("held = PlatformSdkManager.Instance.customCallBack");
  manager->customCallBack = nullptr;
  lua.Run("held = nil; collectgarbage(); collectgarbage()");
  // The collector has run, yet the captured value lives: collection just sets the function aside.
  EXPECT_FALSE(watch.expired());
  // Destroying captured C++ values could run arbitrary code, so it happens here and not during a
  // collection.
  lua.state().ReleasePendingObjects();
  EXPECT_TRUE(watch.expired());
}

TEST_F(PlatformSdkManagerLuaTest, FieldsAndCallbacksOfOneStringFromLua) {
  lua.Run(R"(
    local m = PlatformSdkManager.Instance
    m.ios_appid = "app-7"
    m.initSuccessStatus = 3
    m:SetOnConfigurationChangedCallback(function(s) config = s end)
  )");
  EXPECT_EQ(manager->ios_appid, "app-7");
  EXPECT_EQ(manager->initSuccessStatus, 3);
  // The message is addressed to the startup object by name and arrives with the next frame.
  device::JavaRuntime::SendMessage(kStartupObject, "OnConfigurationChanged", "unfolded");
  Frame();
  EXPECT_EQ(lua.RunJoined("record(config, PlatformSdkManager.Instance:IsHuaweiFold())"), "unfolded false");
}

// Absent strings: a record field left out is written as "", a plain argument left out reaches
// Java as null.
TEST_F(PlatformSdkManagerLuaTest, AbsentStringsAreEmptyInRecordsAndNullForJava) {
  // nil, hostlib.null and arguments left off the end are treated alike. In setRoleData the nil
  // stands in the place of the role name.
  lua.Run(R"(
    local m = PlatformSdkManager.Instance
    m:setRoleData("3", "r1", nil, "10")
    m:vorel_pay("A1", nil, 600, "P", hostlib.null)
    m:vorelInvokeMethod("initialize")
    m:vorelInvokeMethod(nil, "{}")
  )");
  // All nine keys are written although three have values: type "3", role_id "r1" and role_level
  // "10".
  EXPECT_EQ(sdk->CallsOf("setRoleData").at(0).args.at(0).AsString(),
            R"({"balance":"","role_level":"10","role_id":"r1","role_name":"","server_id":"","server_name":"","type":"3","vip":"","role_create_time":""})");
  EXPECT_EQ(sdk->CallsOf("pay").at(0).args.at(0).AsString(),
            R"({"order_id":"A1","good_name":"","amount":600,"server_id":"","role_name":"","role_level":"","extension":""})");
  auto invoked = sdk->CallsOf("vorelInvokeMethod");
  ASSERT_EQ(invoked.size(), 2u);
  EXPECT_EQ(invoked[0].args.at(0).AsString(), "initialize");
  // Java can tell this null from an empty string, unlike in the records above.
  EXPECT_TRUE(invoked[0].args.at(1).IsNull());
  EXPECT_TRUE(invoked[1].args.at(0).IsNull());
  EXPECT_EQ(invoked[1].args.at(1).AsString(), "{}");
  // Not a string is still an error naming the argument.
  EXPECT_NE(lua.RunError("PlatformSdkManager.Instance:setRoleData({})").find("bad argument #2 (string or nil expected, got table)"),
            std::string::npos);
}

// Every exported component has the component face, every other engine object the object face.
TEST_F(PlatformSdkManagerLuaTest, ExportedComponentsAndObjectsHaveTheEngineFaces) {
  auto host = engine::GameObject::Create("Faces");
  // One component of each exported kind is put into a global, so the loop can run the same script
  // on all of them.
  lua.state().SetGlobal("gc", host->AddComponent<GameCenterSDK>());
  lua.state().SetGlobal("steam", host->AddComponent<SteamManager>());
  lua.state().SetGlobal("cb", callback);
  auto texture = std::make_shared<engine::Texture>(2, 2);
  lua.state().SetGlobal("tex", texture);
  // Each entry is a Lua expression pasted after "local c = ". The script switches the component
  // back on at its end, and an unknown component name gives nil, not an error.
  for (const char* c : {"PlatformSdkManager.Instance", "gc", "steam", "cb"}) {
    EXPECT_EQ(lua.RunJoined(std::string("local c = ") + c + R"(
      c.enabled = false
      record(c.gameObject.name == c.transform.gameObject.name, c.enabled, c:GetComponent("NoSuchComponent"),
             c:GetInstanceID() ~= nil)
      c.enabled = true
    )"),
              "true false nil true")
        << c;
  }
  // A texture is no component, so just the name and the instance id are asked of it.
  EXPECT_EQ(lua.RunJoined("tex.name = 'pic'; record(tex.name, tex:GetInstanceID() ~= nil)"), "pic true");
}

}  // namespace
