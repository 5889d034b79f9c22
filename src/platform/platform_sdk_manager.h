// The platform-service facade: the one entry through which start-up, the updater and Lua reach
// the maker's SDK, the device and the on-screen keyboard. This class serves platforms without
// those services (fixed defaults); AndroidSdkManager overrides what Android serves. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/object.h"

class VorelSdkCallback;
namespace device {
class TextEditor;
}

class PlatformSdkManager : public engine::Component {
 public:
  // A callback slot: one function of one string; no text (nil in Lua) is an empty optional.
  using CallBackEvent = std::function<void(const std::optional<std::string>& str)>;
  using StringCallback = std::function<void(const std::string& str)>;

  PlatformSdkManager();
  ~PlatformSdkManager() override;

  // Becomes Instance when created (the last created wins).
  void Awake() override;

  // Fields, in declaration order. Only Lua reads or writes the ios_* texts.
  std::string ios_appkey, ios_appid, ios_acctoken, ios_vl_acctoken, ios_adv, ios_ad;
  CallBackEvent loginCallbackEvent, payCallback, getPhotoCallback, customCallBack, publicCallBack, callBackWithJson,
      logOutCallbackEvent;
  engine::Handle<VorelSdkCallback> vorelSdkCallback;  // set by start-up
  CallBackEvent initSuccessCallEvent, pressBackKeyCallEvent, appQuitCallback, engineIAPCallback, purlCallbackEvent;
  int32_t initSuccessStatus = 0;

  static inline engine::Handle<PlatformSdkManager> Instance;
  // The text-editing object of the clipboard copy; made on first use.
  static std::shared_ptr<device::TextEditor> copyTextEditor;

  static PlatformSdkManager* getInstance() { return Instance.get(); }
  static std::string GetSdkManagerName() { return "AndroidSdkManager"; }

  // The string targets the Java side calls by name (vlsdk_loginSucessful, getPhoto_Callback, ...).
  bool OnMessage(const std::string& method, const std::string& arg) override;

  // Calls a slot when it holds a function; an empty slot is skipped.
  static void Fire(const CallBackEvent& slot, const std::optional<std::string>& str);

  // Operations, in slot order.
  virtual void InstallAPK(const std::string& url);
  virtual int UpdatePower();
  virtual std::string GetNotificationToken();
  virtual std::string getDeviceId();
  virtual void RestartAPK();
  virtual void vorel_pay(const std::string& orderId, const std::string& goodName, int64_t amount,
                         const std::string& productId, const std::string& serverId, const std::string& roleName,
                         const std::string& roleLevel, const std::string& extension);
  virtual void setRoleData(const std::string& type, const std::string& role_id, const std::string& role_name,
                           const std::string& role_level, const std::string& server_id, const std::string& server_name,
                           const std::string& balance, const std::string& vip, const std::string& role_create_time);
  virtual void vorel_exit();
  virtual void vorel_openWebview(const std::string& url, const std::string& js, const std::string& config);
  virtual void vorel_inap(const std::string& productId, const std::string& orderId, const std::string& config);
  virtual void vorel_channelp(const std::string& gameOrderId, const std::string& sdkOrderId,
                              const std::string& productID, const std::string& productName, const std::string& money,
                              const std::string& serverNO, const std::string& serverName, const std::string& roldId,
                              const std::string& roleName, const std::string& level, const std::string& sex,
                              const std::string& vip, const std::string& config);
  virtual void vlsdk_login();
  virtual void vlsdk_Quit();
  virtual void vorelInvokeMethod(const std::optional<std::string>& str, const std::optional<std::string>& json);
  virtual void vlsdk_loginSucessful(const std::string& str);
  virtual void vlsdk_PayCallback(const std::string& str);
  virtual void vlsdkCallBack(const std::string& str);
  virtual void vlsdkCallBackWithJson(const std::string& json);
  virtual void stat_init();
  virtual void KeyBoard_Open(const std::string& currentText);
  virtual void KeyBoard_Close();
  virtual void KeyBoard_Cancel();
  virtual bool KeyBoard_IsDone();
  virtual bool KeyBoard_IsCanceled();
  virtual bool KeyBoard_IsVisible();
  virtual std::string KeyBoard_GetText();
  virtual bool KeyBoard_actionButtonPress();
  virtual void KeyBoard_updateActionPress(bool state);
  virtual void KeyBoard_clearInputField();
  virtual int KeyBoard_getTouchX();
  virtual int KeyBoard_getTouchY();
  virtual void KeyBoard_clearTouchPosition();
  virtual void KeyBoard_setEditIndex(int index);
  virtual void getPhoto(const std::string& str);
  virtual void getPhoto_Callback(const std::string& str);
  virtual void getLargePhoto(const std::string& str);
  virtual void copyTextToClipboard(const std::string& str);
  virtual bool getPushStatus();
  virtual void vorelPushAction();
  virtual std::string getPushId();
  virtual void SetCallBack();
  virtual void reportEvent(const std::string& content);
  virtual void new_purlCallback(const std::string& str);
  virtual void Scan(const std::string& jsonParams);
  virtual std::string GetUUID();
  virtual std::string GetDeviceInfos();
  virtual int GetFreeDiskSpace();
  virtual int GetRomFreeDiskSpace();
  virtual int UserAuthentic();
  virtual void WinSDKP_a_y(const std::string& info);
  virtual void OpenURL(const std::string& url);
  virtual void FlashExeWindow(bool isFlash);
  virtual void GameLogRecord(const std::string& logType, const std::string& msg);
  virtual void InitComPCSDK();
  virtual std::string GetComPCSDKParams();
  virtual std::string GetComPCFunctionOpenInfo(const std::string& info);
  virtual std::string GetComPCEntryServerID(const std::string& info);
  virtual void SDKEngine_iapStart(const std::string& orderid, const std::string& productId);
  virtual void CallBackEngine_iapStart(const std::string& info);
  virtual void New_GetDeviceInfos(StringCallback callback);
  virtual void CallDeviceInfosCallback(const std::string& info);
  virtual bool IsFoldable();
  virtual bool IsOppoFold();
  virtual bool IsHuaweiFold();
  virtual bool IsHonorFold();
  virtual bool IsVivoFold();
  virtual bool IsXiaomiFold();
  virtual void OnConfigurationChanged(const std::string& str);
  virtual void SetOnConfigurationChangedCallback(StringCallback callback);
};
