#include "platform/android_sdk_manager.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "device/clipboard.h"
#include "sdk_fixture.h"

namespace {

using qrva::test::SdkFixture;

using AndroidSdkManagerTest = SdkFixture;

// An operation and the one Java call (as the journal describes it) it must make.
struct JavaCallRow {
  std::function<void()> op;
  std::string call;
};

void ExpectEachMakesOneJavaCall(const std::vector<JavaCallRow>& rows) {
  for (const auto& row : rows) {
    device::JavaRuntime::ClearJournal();
    row.op();
    auto journal = device::JavaRuntime::Journal();
    ASSERT_EQ(journal.size(), 1u) << row.call;
    EXPECT_EQ(journal[0].Describe(), row.call);
  }
}

TEST_F(AndroidSdkManagerTest, CreationMakesItTheInstance) {
  EXPECT_EQ(PlatformSdkManager::getInstance(), manager);
  EXPECT_FALSE(manager->jo.IsNull());
  EXPECT_TRUE(manager->keyJc.has_value());
}

// The Java method each device operation calls, with its arguments as the journal shows them.
TEST_F(AndroidSdkManagerTest, DeviceOperationsCallTheActivityMethodsByName) {
  const std::string act = "com.qrva.engine.PlayerActivity#";
  const std::string self = "com.qrva.engine.PlayerActivity@object";
  std::vector<JavaCallRow> rows = {
      {[&] { manager->InstallAPK("file:///sdcard/a.apk"); }, act + "InstallAPK(\"file:///sdcard/a.apk\")"},
      {[&] { manager->UpdatePower(); }, act + "GetBattteryValue()"},
      {[&] { manager->RestartAPK(); }, act + "RestartAPK()"},
      {[&] { manager->getPhoto("head"); }, act + "TakePhoto(\"head\")"},
      {[&] { manager->getLargePhoto("head"); }, act + "TakePhoto(\"head\")"},
      {[&] { manager->copyTextToClipboard("c"); }, act + "CopyTextToClipboard(\"c\")"},
      {[&] { manager->GetFreeDiskSpace(); }, act + "GetSDCardFreeDiskSpace()"},
      {[&] { manager->GetRomFreeDiskSpace(); }, act + "GetRomFreeDiskSpace()"},
      {[&] { manager->IsFoldable(); }, act + "isFoldable(" + self + ")"},
      {[&] { manager->IsOppoFold(); }, act + "isOppoFold()"},
      {[&] { manager->IsHuaweiFold(); }, act + "isHuaweiFold(" + self + ")"},
      {[&] { manager->IsHonorFold(); }, act + "isHonorFold(" + self + ")"},
      {[&] { manager->IsVivoFold(); }, act + "isVivoFold()"},
      {[&] { manager->IsXiaomiFold(); }, act + "isXiaomiFold()"},
  };
  ExpectEachMakesOneJavaCall(rows);
}

TEST_F(AndroidSdkManagerTest, KeyboardOperationsCallTheFourteenPluginStatics) {
  const std::string kb = "com.vorel.keyboard.AndroidKeyboard.";
  std::vector<JavaCallRow> rows = {
      {[&] { manager->KeyBoard_Open("hi"); }, kb + "open(\"hi\")"},
      {[&] { manager->KeyBoard_Close(); }, kb + "close()"},
      {[&] { manager->KeyBoard_Cancel(); }, kb + "cancel()"},
      {[&] { manager->KeyBoard_IsDone(); }, kb + "isDone()"},
      {[&] { manager->KeyBoard_IsCanceled(); }, kb + "isCanceled()"},
      {[&] { manager->KeyBoard_IsVisible(); }, kb + "isVisible()"},
      {[&] { manager->KeyBoard_GetText(); }, kb + "getText()"},
      {[&] { manager->KeyBoard_actionButtonPress(); }, kb + "isActionPress()"},
      {[&] { manager->KeyBoard_updateActionPress(true); }, kb + "updateActionPress(true)"},
      {[&] { manager->KeyBoard_clearInputField(); }, kb + "clearInputField()"},
      {[&] { manager->KeyBoard_getTouchX(); }, kb + "getTouchX()"},
      {[&] { manager->KeyBoard_getTouchY(); }, kb + "getTouchY()"},
      {[&] { manager->KeyBoard_clearTouchPosition(); }, kb + "clearTouchPosition()"},
      {[&] { manager->KeyBoard_setEditIndex(3); }, kb + "updateEditIndex(3)"},
  };
  ExpectEachMakesOneJavaCall(rows);
}

TEST_F(AndroidSdkManagerTest, KeyboardStateRoundTrip) {
  manager->KeyBoard_Open("你好");
  EXPECT_TRUE(manager->KeyBoard_IsVisible());
  EXPECT_EQ(manager->KeyBoard_GetText(), "你好");
  keyboard->state.text = "你好吗";  // the player types
  keyboard->state.touchX = 40;
  manager->KeyBoard_Close();
  EXPECT_TRUE(manager->KeyBoard_IsDone());
  EXPECT_FALSE(manager->KeyBoard_IsVisible());
  EXPECT_EQ(manager->KeyBoard_GetText(), "你好吗");
  EXPECT_EQ(manager->KeyBoard_getTouchX(), 40);
  manager->KeyBoard_updateActionPress(true);
  EXPECT_TRUE(manager->KeyBoard_actionButtonPress());
  manager->KeyBoard_clearTouchPosition();
  EXPECT_EQ(manager->KeyBoard_getTouchX(), 0);
  manager->KeyBoard_setEditIndex(5);
  EXPECT_EQ(keyboard->state.editIndex, 5);
}

TEST_F(AndroidSdkManagerTest, DeviceAnswersComeFromTheActivity) {
  activity->battery = 37;
  activity->huaweiFold = true;
  EXPECT_EQ(manager->UpdatePower(), 37);
  EXPECT_TRUE(manager->IsHuaweiFold());
  EXPECT_FALSE(manager->IsFoldable());
  manager->copyTextToClipboard("copied");
  EXPECT_EQ(device::Clipboard::Get(), "copied");
  manager->InstallAPK("u");
  manager->RestartAPK();
  EXPECT_EQ(activity->installedPackages, std::vector<std::string>{"u"});
  EXPECT_EQ(activity->restarts, 1);
  EXPECT_TRUE(engine::Application::restartRequested());
}

TEST_F(AndroidSdkManagerTest, FreeSpaceIsMeasuredOnTheDataFolder) {
  auto mb = static_cast<int64_t>(std::filesystem::space(data.path()).available / (1024 * 1024));
  int got = manager->GetFreeDiskSpace();
  EXPECT_GT(got, 0);
  EXPECT_NEAR(got, mb, 64);  // other writers may change it a little meanwhile
  activity->romFreeMegabytes = 12;
  EXPECT_EQ(manager->GetRomFreeDiskSpace(), 12);
}

TEST_F(AndroidSdkManagerTest, AJavaExceptionIsRaisedInTheCaller) {
  activity->SetMethod("GetBattteryValue", [](const device::JavaArgs&) -> device::JavaValue {
    throw device::AndroidJavaException("java.lang.SecurityException", "no battery permission");
  });
  try {
    manager->UpdatePower();
    FAIL() << "no exception";
  } catch (const device::AndroidJavaException& e) {
    EXPECT_EQ(std::string(e.what()), "java.lang.SecurityException: no battery permission");
  }
  activity->RemoveMethod("isVivoFold");
  EXPECT_THROW(manager->IsVivoFold(), device::AndroidJavaException);
}

TEST_F(AndroidSdkManagerTest, WithoutTheActivityCreationRaisesAndCallsRaiseLater) {
  device::JavaRuntime::UnregisterClass(device::kPlayerClassName);
  auto* m = engine::GameObject::Create("Second")->AddComponent<AndroidSdkManager>();
  EXPECT_EQ(log.Lines().back().type, engine::LogType::Exception);  // the engine logs the Java error
  EXPECT_EQ(PlatformSdkManager::getInstance(), m);  // the instance is taken first
  EXPECT_THROW(m->UpdatePower(), device::AndroidJavaException);
  EXPECT_THROW(m->KeyBoard_IsDone(), device::AndroidJavaException);
}

}  // namespace
