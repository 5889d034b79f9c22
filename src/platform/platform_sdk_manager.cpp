#include "platform/platform_sdk_manager.h"

#include "device/system_info.h"
#include "device/text_editor.h"

std::shared_ptr<device::TextEditor> PlatformSdkManager::copyTextEditor;

PlatformSdkManager::PlatformSdkManager() = default;
PlatformSdkManager::~PlatformSdkManager() = default;

void PlatformSdkManager::Awake() {
  Instance = engine::Handle<PlatformSdkManager>(std::static_pointer_cast<PlatformSdkManager>(shared_from_this()));
}

// The string targets the Java side may call on the start-up object.
bool PlatformSdkManager::OnMessage(const std::string& method, const std::string& arg) {
  using Target = void (PlatformSdkManager::*)(const std::string&);
  static const std::pair<const char*, Target> targets[] = {
      {"vlsdk_loginSucessful", &PlatformSdkManager::vlsdk_loginSucessful},
      {"vlsdk_PayCallback", &PlatformSdkManager::vlsdk_PayCallback},
      {"vlsdkCallBack", &PlatformSdkManager::vlsdkCallBack},
      {"vlsdkCallBackWithJson", &PlatformSdkManager::vlsdkCallBackWithJson},
      {"getPhoto_Callback", &PlatformSdkManager::getPhoto_Callback},
      {"OnConfigurationChanged", &PlatformSdkManager::OnConfigurationChanged},
  };
  for (const auto& [name, target] : targets) {
    if (method == name) {
      (this->*target)(arg);
      return true;
    }
  }
  return false;
}

void PlatformSdkManager::Fire(const CallBackEvent& slot, const std::optional<std::string>& str) {
  if (slot) slot(str);
}

// What platforms without these services answer: a fixed default, or nothing.
void PlatformSdkManager::InstallAPK(const std::string&) {}
int PlatformSdkManager::UpdatePower() { return 100; }
std::string PlatformSdkManager::GetNotificationToken() { return ""; }
std::string PlatformSdkManager::getDeviceId() { return device::SystemInfo::Get().deviceUniqueIdentifier; }
void PlatformSdkManager::RestartAPK() {}
void PlatformSdkManager::vorel_pay(const std::string&, const std::string&, int64_t, const std::string&,
                                   const std::string&, const std::string&, const std::string&, const std::string&) {}
void PlatformSdkManager::setRoleData(const std::string&, const std::string&, const std::string&, const std::string&,
                                     const std::string&, const std::string&, const std::string&, const std::string&,
                                     const std::string&) {}
void PlatformSdkManager::vorel_exit() {}
void PlatformSdkManager::vorel_openWebview(const std::string&, const std::string&, const std::string&) {}
void PlatformSdkManager::vorel_inap(const std::string&, const std::string&, const std::string&) {}
void PlatformSdkManager::vorel_channelp(const std::string&, const std::string&, const std::string&, const std::string&,
                                        const std::string&, const std::string&, const std::string&, const std::string&,
                                        const std::string&, const std::string&, const std::string&, const std::string&,
                                        const std::string&) {}
void PlatformSdkManager::vlsdk_login() {}
void PlatformSdkManager::vlsdk_Quit() {}
void PlatformSdkManager::vorelInvokeMethod(const std::optional<std::string>&, const std::optional<std::string>&) {}
void PlatformSdkManager::vlsdk_loginSucessful(const std::string&) {}
void PlatformSdkManager::vlsdk_PayCallback(const std::string&) {}
void PlatformSdkManager::vlsdkCallBack(const std::string&) {}
void PlatformSdkManager::vlsdkCallBackWithJson(const std::string&) {}
void PlatformSdkManager::stat_init() {}
void PlatformSdkManager::KeyBoard_Open(const std::string&) {}
void PlatformSdkManager::KeyBoard_Close() {}
void PlatformSdkManager::KeyBoard_Cancel() {}
bool PlatformSdkManager::KeyBoard_IsDone() { return false; }
bool PlatformSdkManager::KeyBoard_IsCanceled() { return false; }
bool PlatformSdkManager::KeyBoard_IsVisible() { return false; }
std::string PlatformSdkManager::KeyBoard_GetText() { return ""; }
bool PlatformSdkManager::KeyBoard_actionButtonPress() { return false; }
void PlatformSdkManager::KeyBoard_updateActionPress(bool) {}
void PlatformSdkManager::KeyBoard_clearInputField() {}
int PlatformSdkManager::KeyBoard_getTouchX() { return 0; }
int PlatformSdkManager::KeyBoard_getTouchY() { return 0; }
void PlatformSdkManager::KeyBoard_clearTouchPosition() {}
void PlatformSdkManager::KeyBoard_setEditIndex(int) {}
void PlatformSdkManager::getPhoto(const std::string&) {}
void PlatformSdkManager::getPhoto_Callback(const std::string&) {}
void PlatformSdkManager::getLargePhoto(const std::string&) {}

void PlatformSdkManager::copyTextToClipboard(const std::string& str) {
  if (!copyTextEditor) copyTextEditor = std::make_shared<device::TextEditor>();
  copyTextEditor->text = str;
  copyTextEditor->SelectAll();
  copyTextEditor->Copy();
}

bool PlatformSdkManager::getPushStatus() { return false; }
void PlatformSdkManager::vorelPushAction() {}
std::string PlatformSdkManager::getPushId() { return ""; }
void PlatformSdkManager::SetCallBack() {}
// Forwards to the SDK agent's event report, which does nothing.
void PlatformSdkManager::reportEvent(const std::string&) {}
void PlatformSdkManager::new_purlCallback(const std::string&) {}
void PlatformSdkManager::Scan(const std::string&) {}
std::string PlatformSdkManager::GetUUID() { return ""; }
std::string PlatformSdkManager::GetDeviceInfos() { return ""; }
// Callers read megabytes and check for enough room; the default always has room.
int PlatformSdkManager::GetFreeDiskSpace() { return 100000000; }
int PlatformSdkManager::GetRomFreeDiskSpace() { return 100000000; }
int PlatformSdkManager::UserAuthentic() { return -1; }
void PlatformSdkManager::WinSDKP_a_y(const std::string&) {}
void PlatformSdkManager::OpenURL(const std::string&) {}
void PlatformSdkManager::FlashExeWindow(bool) {}
void PlatformSdkManager::GameLogRecord(const std::string&, const std::string&) {}
void PlatformSdkManager::InitComPCSDK() {}
std::string PlatformSdkManager::GetComPCSDKParams() { return ""; }
std::string PlatformSdkManager::GetComPCFunctionOpenInfo(const std::string&) { return ""; }
std::string PlatformSdkManager::GetComPCEntryServerID(const std::string&) { return ""; }
void PlatformSdkManager::SDKEngine_iapStart(const std::string&, const std::string&) {}
void PlatformSdkManager::CallBackEngine_iapStart(const std::string&) {}
void PlatformSdkManager::New_GetDeviceInfos(StringCallback) {}
void PlatformSdkManager::CallDeviceInfosCallback(const std::string&) {}
bool PlatformSdkManager::IsFoldable() { return false; }
bool PlatformSdkManager::IsOppoFold() { return false; }
bool PlatformSdkManager::IsHuaweiFold() { return false; }
bool PlatformSdkManager::IsHonorFold() { return false; }
bool PlatformSdkManager::IsVivoFold() { return false; }
bool PlatformSdkManager::IsXiaomiFold() { return false; }
void PlatformSdkManager::OnConfigurationChanged(const std::string&) {}
void PlatformSdkManager::SetOnConfigurationChangedCallback(StringCallback) {}
