// The platform-service facade on Android: device services through the application's activity,
// the on-screen keyboard through its plugin class and the maker's SDK through VorelSdkAgent, all
// across the Java bridge; the SDK's results come back through VorelSdkCallback's events and the
// string targets below. Main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "device/java_bridge.h"
#include "platform/platform_sdk_manager.h"

class AndroidSdkManager : public PlatformSdkManager {
 public:
  static constexpr const char* kKeyboardClass = "com.vorel.keyboard.AndroidKeyboard";

  // Becomes Instance, then takes the activity and the keyboard class (a Java error here is raised
  // to the engine, which logs it; the handles then stay empty and each later call raises).
  void Awake() override;

  device::AndroidJavaObject jo;
  std::optional<device::AndroidJavaClass> keyJc;
  std::string pushToken;
  std::string jsonParams;
  StringCallback onfigurationChangedCallback;

  void InstallAPK(const std::string& url) override;
  int UpdatePower() override;
  std::string GetNotificationToken() override;
  void RestartAPK() override;
  void vorel_pay(const std::string& orderId, const std::string& goodName, int64_t amount, const std::string& productId,
                 const std::string& serverId, const std::string& roleName, const std::string& roleLevel,
                 const std::string& extension) override;
  void setRoleData(const std::string& type, const std::string& role_id, const std::string& role_name,
                   const std::string& role_level, const std::string& server_id, const std::string& server_name,
                   const std::string& balance, const std::string& vip, const std::string& role_create_time) override;
  void vorel_exit() override;
  void vlsdk_login() override;
  void vlsdk_Quit() override;
  void vorelInvokeMethod(const std::optional<std::string>& str, const std::optional<std::string>& json) override;
  void vlsdk_loginSucessful(const std::string& str) override;
  void vlsdk_PayCallback(const std::string& str) override;
  void vlsdkCallBack(const std::string& str) override;
  void vlsdkCallBackWithJson(const std::string& json) override;
  void KeyBoard_Open(const std::string& currentText) override;
  void KeyBoard_Close() override;
  void KeyBoard_Cancel() override;
  bool KeyBoard_IsDone() override;
  bool KeyBoard_IsCanceled() override;
  bool KeyBoard_IsVisible() override;
  std::string KeyBoard_GetText() override;
  bool KeyBoard_actionButtonPress() override;
  void KeyBoard_updateActionPress(bool state) override;
  void KeyBoard_clearInputField() override;
  int KeyBoard_getTouchX() override;
  int KeyBoard_getTouchY() override;
  void KeyBoard_clearTouchPosition() override;
  void KeyBoard_setEditIndex(int index) override;
  void getPhoto(const std::string& str) override;
  void getPhoto_Callback(const std::string& str) override;
  void getLargePhoto(const std::string& str) override;
  void copyTextToClipboard(const std::string& str) override;
  void SetCallBack() override;
  void Scan(const std::string& jsonParams) override;
  int GetFreeDiskSpace() override;
  int GetRomFreeDiskSpace() override;
  bool IsFoldable() override;
  bool IsOppoFold() override;
  bool IsHuaweiFold() override;
  bool IsHonorFold() override;
  bool IsVivoFold() override;
  bool IsXiaomiFold() override;
  void OnConfigurationChanged(const std::string& str) override;
  void SetOnConfigurationChangedCallback(StringCallback callback) override;

  // Result handlers attached to VorelSdkCallback's events by SetCallBack.
  void initSucc();
  void initFailure(int errorCode, const std::string& errorMsg);
  void loginSucc(const std::string& uid, const std::string& token, const std::string& userName,
                 const std::string& specialSign);
  void loginFailure(int errorCode, const std::string& errorMsg);
  void onLogoutSucc();
  void onGameExit();
  void onChannelExit();
  void paySucc();
  void payFailure(int errorCode, const std::string& errorMsg);
  void onGetPushToken(const std::string& token);
  void onCompatCallbackHandler(const std::string& json);
  void onPressBackKey();

 private:
  const device::AndroidJavaClass& Keyboard() const;
};
