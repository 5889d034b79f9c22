/*
 * Checks PlatformSdkManager used directly, without a platform-specific subclass: its calls give
 * fixed defaults, touch no Java and fire no callback. The tests also cover the static instance,
 * the callback slots, the clipboard path and the creation of platform components by name. The
 * fixture makes a fresh manager for each test, and that manager becomes the current instance.
 */
#include "platform/platform_sdk_manager.h"

#include <gtest/gtest.h>

#include "device/clipboard.h"
#include "device/java_bridge.h"
#include "device/system_info.h"
#include "device/text_editor.h"
#include "engine/game_object.h"
#include "support/engine_test.h"

namespace {

class PlatformSdkManagerTest : public qrva::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Clears the journal of Java calls, which one test expects to be empty.
    device::JavaRuntime::Reset();
    manager = engine::GameObject::Create("Client")->AddComponent<PlatformSdkManager>();
  }
  void TearDown() override {
    device::SystemInfo::Reset();
    EngineTest::TearDown();
  }
  PlatformSdkManager* manager = nullptr;
};

TEST_F(PlatformSdkManagerTest, PlainFacadeAnswersItsDefaults) {
  PlatformSdkManager& m = *manager;
  EXPECT_EQ(m.GetFreeDiskSpace(), 100000000);
  EXPECT_EQ(m.GetRomFreeDiskSpace(), 100000000);
  EXPECT_EQ(m.UpdatePower(), 100);
  // The default here is -1 and not 0, so a caller must not read it as a plain yes or no.
  EXPECT_EQ(m.UserAuthentic(), -1);
  EXPECT_FALSE(m.IsFoldable());
  EXPECT_FALSE(m.IsHuaweiFold());
  EXPECT_FALSE(m.KeyBoard_IsVisible());
  EXPECT_EQ(m.KeyBoard_GetText(), "");
  EXPECT_EQ(m.KeyBoard_getTouchX(), 0);
  EXPECT_EQ(m.GetNotificationToken(), "");
  EXPECT_EQ(m.GetUUID(), "");
  EXPECT_FALSE(m.getPushStatus());
  EXPECT_EQ(m.initSuccessStatus, 0);
  EXPECT_EQ(PlatformSdkManager::GetSdkManagerName(), "AndroidSdkManager");
}

TEST_F(PlatformSdkManagerTest, DeviceIdIsTheDeviceIdentifier) {
  // A copy is changed and set back as a whole, so the other device values stay as they were.
  auto info = device::SystemInfo::Get();
  info.deviceUniqueIdentifier = "device-42";
  device::SystemInfo::Set(info);
  EXPECT_EQ(manager->getDeviceId(), "device-42");
}

TEST_F(PlatformSdkManagerTest, LastCreatedFacadeIsTheInstance) {
  EXPECT_EQ(PlatformSdkManager::getInstance(), manager);
  auto* second = engine::GameObject::Create("Launch")->AddComponent<PlatformSdkManager>();
  EXPECT_EQ(PlatformSdkManager::getInstance(), second);
  engine::GameObject::DestroyImmediate(second);
  // Destroying the newest facade leaves no instance, even though the first one is still alive.
  EXPECT_EQ(PlatformSdkManager::getInstance(), nullptr);
}

TEST_F(PlatformSdkManagerTest, ClipboardCopyGoesThroughTheTextEditor) {
  manager->copyTextToClipboard("邀请码 A1B2");
  EXPECT_EQ(device::Clipboard::Get(), "邀请码 A1B2");
  ASSERT_TRUE(PlatformSdkManager::copyTextEditor);
  // The static editor stays in place after the copy and still holds the copied text.
  EXPECT_EQ(PlatformSdkManager::copyTextEditor->text, "邀请码 A1B2");
}

TEST_F(PlatformSdkManagerTest, EmptySlotIsSkippedAndASlotSetTwiceIsReplaced) {
  PlatformSdkManager::Fire(manager->payCallback, "ok");  // empty: nothing happens
  std::vector<std::string> seen;
  manager->payCallback = [&](const std::optional<std::string>& s) { seen.push_back("first " + s.value_or("nil")); };
  // A slot holds one function, so this assignment drops the first and does not add a second
  // listener.
  manager->payCallback = [&](const std::optional<std::string>& s) { seen.push_back("second " + s.value_or("nil")); };
  PlatformSdkManager::Fire(manager->payCallback, "ok");
  // nullopt is passed on as a missing value and does not suppress the call.
  PlatformSdkManager::Fire(manager->payCallback, std::nullopt);
  EXPECT_EQ(seen, (std::vector<std::string>{"second ok", "second nil"}));
}

TEST_F(PlatformSdkManagerTest, PlainFacadeCallsNoJavaAndGameLogRecordDoesNothing) {
  std::vector<std::string> seen;
  // The dereference is fine only while the slot is left uncalled or gets a value; here it must not
  // be called at all.
  manager->customCallBack = [&](const std::optional<std::string>& s) { seen.push_back(*s); };
  manager->GameLogRecord("8", "游戏初始化");
  manager->vlsdk_login();
  manager->vorel_pay("A1", "G", 600, "P", "S1", "R", "10", "");
  manager->vlsdkCallBack("x");
  manager->SetCallBack();
  EXPECT_TRUE(logged.empty());
  // Login, payment and the rest leave no trace on the Java side.
  EXPECT_TRUE(device::JavaRuntime::Journal().empty());
  EXPECT_TRUE(seen.empty());
}

}  // namespace

#include "engine/component_registry.h"
#include "platform/platform_components.h"

namespace {

TEST_F(PlatformSdkManagerTest, ScenesCanNameThePlatformComponents) {
  // Adding a component by name depends on this registration having run first.
  RegisterPlatformComponents();
  auto go = engine::GameObject::Create("FromScene");
  for (const char* name : {"PlatformSdkManager", "SteamManager", "VorelSdkCallback", "GameLuaSDKCallback",
                           "GameCenterSDK"}) {
    EXPECT_NE(go->AddComponent(name), nullptr) << name;
  }
  // The facade added by name takes over as the instance from the one made in SetUp, just as one
  // added by type does.
  EXPECT_EQ(PlatformSdkManager::getInstance(), go->GetComponent<PlatformSdkManager>());
}

}  // namespace
