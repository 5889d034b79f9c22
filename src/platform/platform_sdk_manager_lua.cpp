// Lua face of the SDK facade (PlatformSdkManager) and its callback slots, with the small SDK
// classes scripts name beside it (TextEditor, VorelSdkCallback, SteamManager, AndroidSdkManager).
#include "device/text_editor.h"
#include "lua/class_builder.h"
#include "lua/registry.h"
#include "platform/android_sdk_manager.h"
#include "platform/callback_slot_lua.h"
#include "platform/platform_sdk_manager.h"
#include "platform/steam_manager.h"
#include "platform/vorel_sdk_callback.h"

namespace {

using M = PlatformSdkManager;
using Slot = M::CallBackEvent M::*;

// Absent strings of the SDK's records are written as "".
using Text = std::optional<std::string>;
std::string OrEmpty(const Text& s) { return s.value_or(""); }

// A callback slot as a read-write field holding a Lua function.
template <Slot slot>
void AddSlot(lua::ClassBuilder<M>& b, const char* name) {
  b.Property(
      name, [](M& m, lua_State* L) { return platform_lua::SlotValue(L, m.*slot); },
      [](M& m, lua::LuaFunction f) { m.*slot = platform_lua::TextSlot(std::move(f)); });
}

// A list of bindings, one entry a member: its length is the surface the scripts use.
void Register(lua::LuaState& s) {
  lua::ClassBuilder<device::TextEditor>(s, "TextEditor").Property("text", &device::TextEditor::text);
  lua::ClassBuilder<VorelSdkCallback>(s, "VorelSdkCallback");
  lua::ClassBuilder<SteamManager>(s, "SteamManager");

  lua::ClassBuilder<M> b(s, "PlatformSdkManager");
  b.StaticFunction("getInstance", [] { return engine::HandleOf(M::getInstance()); })
      .StaticFunction("GetSdkManagerName", &M::GetSdkManagerName)
      .StaticProperty("Instance", [] { return M::Instance; })
      .StaticProperty("copyTextEditor", &M::copyTextEditor);
  b.Property("ios_appkey", &M::ios_appkey)
      .Property("ios_appid", &M::ios_appid)
      .Property("ios_acctoken", &M::ios_acctoken)
      .Property("ios_vl_acctoken", &M::ios_vl_acctoken)
      .Property("ios_adv", &M::ios_adv)
      .Property("ios_ad", &M::ios_ad)
      .Property("vorelSdkCallback", &M::vorelSdkCallback)
      .Property("initSuccessStatus", &M::initSuccessStatus);
  AddSlot<&M::loginCallbackEvent>(b, "loginCallbackEvent");
  AddSlot<&M::payCallback>(b, "payCallback");
  AddSlot<&M::getPhotoCallback>(b, "getPhotoCallback");
  AddSlot<&M::customCallBack>(b, "customCallBack");
  AddSlot<&M::publicCallBack>(b, "publicCallBack");
  AddSlot<&M::callBackWithJson>(b, "callBackWithJson");
  AddSlot<&M::logOutCallbackEvent>(b, "logOutCallbackEvent");
  AddSlot<&M::initSuccessCallEvent>(b, "initSuccessCallEvent");
  AddSlot<&M::pressBackKeyCallEvent>(b, "pressBackKeyCallEvent");
  AddSlot<&M::appQuitCallback>(b, "appQuitCallback");
  AddSlot<&M::engineIAPCallback>(b, "engineIAPCallback");
  AddSlot<&M::purlCallbackEvent>(b, "purlCallbackEvent");

  b.Method("InstallAPK", &M::InstallAPK)
      .Method("UpdatePower", &M::UpdatePower)
      .Method("GetNotificationToken", &M::GetNotificationToken)
      .Method("getDeviceId", &M::getDeviceId)
      .Method("RestartAPK", &M::RestartAPK)
      .Method("vorel_pay",
              [](M& m, const Text& orderId, const Text& goodName, int64_t amount, const Text& productId,
                 const Text& serverId, const Text& roleName, const Text& roleLevel, const Text& extension) {
                m.vorel_pay(OrEmpty(orderId), OrEmpty(goodName), amount, OrEmpty(productId), OrEmpty(serverId),
                            OrEmpty(roleName), OrEmpty(roleLevel), OrEmpty(extension));
              })
      .Method("setRoleData",
              [](M& m, const Text& type, const Text& roleId, const Text& roleName, const Text& roleLevel,
                 const Text& serverId, const Text& serverName, const Text& balance, const Text& vip,
                 const Text& roleCreateTime) {
                m.setRoleData(OrEmpty(type), OrEmpty(roleId), OrEmpty(roleName), OrEmpty(roleLevel), OrEmpty(serverId),
                              OrEmpty(serverName), OrEmpty(balance), OrEmpty(vip), OrEmpty(roleCreateTime));
              })
      .Method("vorel_exit", &M::vorel_exit)
      .Method("vorel_openWebview", &M::vorel_openWebview)
      .Method("vorel_inap", &M::vorel_inap)
      .Method("vorel_channelp", &M::vorel_channelp)
      .Method("vlsdk_login", &M::vlsdk_login)
      .Method("vlsdk_Quit", &M::vlsdk_Quit)
      .Method("vorelInvokeMethod", &M::vorelInvokeMethod)
      .Method("vlsdk_loginSucessful", &M::vlsdk_loginSucessful)
      .Method("vlsdk_PayCallback", &M::vlsdk_PayCallback)
      .Method("vlsdkCallBack", &M::vlsdkCallBack)
      .Method("vlsdkCallBackWithJson", &M::vlsdkCallBackWithJson)
      .Method("stat_init", &M::stat_init)
      .Method("KeyBoard_Open", &M::KeyBoard_Open)
      .Method("KeyBoard_Close", &M::KeyBoard_Close)
      .Method("KeyBoard_Cancel", &M::KeyBoard_Cancel)
      .Method("KeyBoard_IsDone", &M::KeyBoard_IsDone)
      .Method("KeyBoard_IsCanceled", &M::KeyBoard_IsCanceled)
      .Method("KeyBoard_IsVisible", &M::KeyBoard_IsVisible)
      .Method("KeyBoard_GetText", &M::KeyBoard_GetText)
      .Method("KeyBoard_actionButtonPress", &M::KeyBoard_actionButtonPress)
      .Method("KeyBoard_updateActionPress", &M::KeyBoard_updateActionPress)
      .Method("KeyBoard_clearInputField", &M::KeyBoard_clearInputField)
      .Method("KeyBoard_getTouchX", &M::KeyBoard_getTouchX)
      .Method("KeyBoard_getTouchY", &M::KeyBoard_getTouchY)
      .Method("KeyBoard_clearTouchPosition", &M::KeyBoard_clearTouchPosition)
      .Method("KeyBoard_setEditIndex", &M::KeyBoard_setEditIndex)
      .Method("getPhoto", &M::getPhoto)
      .Method("getPhoto_Callback", &M::getPhoto_Callback)
      .Method("getLargePhoto", &M::getLargePhoto)
      .Method("copyTextToClipboard", &M::copyTextToClipboard)
      .Method("getPushStatus", &M::getPushStatus)
      .Method("vorelPushAction", &M::vorelPushAction)
      .Method("getPushId", &M::getPushId)
      .Method("SetCallBack", &M::SetCallBack)
      .Method("reportEvent", &M::reportEvent)
      .Method("new_purlCallback", &M::new_purlCallback)
      .Method("Scan", &M::Scan)
      .Method("GetUUID", &M::GetUUID)
      .Method("GetDeviceInfos", &M::GetDeviceInfos)
      .Method("GetFreeDiskSpace", &M::GetFreeDiskSpace)
      .Method("GetRomFreeDiskSpace", &M::GetRomFreeDiskSpace)
      .Method("UserAuthentic", &M::UserAuthentic)
      .Method("WinSDKP_a_y", &M::WinSDKP_a_y)
      .Method("OpenURL", &M::OpenURL)
      .Method("FlashExeWindow", &M::FlashExeWindow)
      .Method("GameLogRecord", &M::GameLogRecord)
      .Method("InitComPCSDK", &M::InitComPCSDK)
      .Method("GetComPCSDKParams", &M::GetComPCSDKParams)
      .Method("GetComPCFunctionOpenInfo", &M::GetComPCFunctionOpenInfo)
      .Method("GetComPCEntryServerID", &M::GetComPCEntryServerID)
      .Method("SDKEngine_iapStart", &M::SDKEngine_iapStart)
      .Method("CallBackEngine_iapStart", &M::CallBackEngine_iapStart)
      .Method("New_GetDeviceInfos",
              [](M& m, lua::LuaFunction f) { m.New_GetDeviceInfos(platform_lua::StringSlot(std::move(f))); })
      .Method("CallDeviceInfosCallback", &M::CallDeviceInfosCallback)
      .Method("IsFoldable", &M::IsFoldable)
      .Method("IsOppoFold", &M::IsOppoFold)
      .Method("IsHuaweiFold", &M::IsHuaweiFold)
      .Method("IsHonorFold", &M::IsHonorFold)
      .Method("IsVivoFold", &M::IsVivoFold)
      .Method("IsXiaomiFold", &M::IsXiaomiFold)
      .Method("OnConfigurationChanged", &M::OnConfigurationChanged)
      .Method("SetOnConfigurationChangedCallback", [](M& m, lua::LuaFunction f) {
        m.SetOnConfigurationChangedCallback(platform_lua::StringSlot(std::move(f)));
      });

  lua::ClassBuilder<AndroidSdkManager>(s, "AndroidSdkManager").Inherits<M>();
}

lua::Registrar registrar("PlatformSdkManager", Register);

}  // namespace
