/*
 * Connects the game to Android through three routes: the current activity, a static keyboard class
 * and the SDK agent. Requests go out as direct calls, and the activity and keyboard routes depend
 * on Awake having filled jo and keyJc. Results come back as strings through methods that fire the
 * matching callback. SetCallBack attaches the handlers that turn the SDK's events into those
 * strings.
 */
#include "platform/android_sdk_manager.h"

#include "device/player_activity.h"
#include "engine/application.h"
#include "engine/log.h"
#include "platform/vorel_sdk_agent.h"
#include "platform/vorel_sdk_callback.h"

void AndroidSdkManager::Awake() {
  PlatformSdkManager::Awake();
  device::AndroidJavaClass player(device::kPlayerClassName);
  jo = player.GetStatic<device::AndroidJavaObject>("currentActivity");
  keyJc.emplace(kKeyboardClass);
}

// Each KeyBoard_ method goes through here, so a call made before Awake fails with a clear
// exception instead of reading an empty optional.
const device::AndroidJavaClass& AndroidSdkManager::Keyboard() const {
  if (!keyJc) throw device::AndroidJavaException("java.lang.NullPointerException", "no keyboard class");
  return *keyJc;
}

// ---- the activity

void AndroidSdkManager::InstallAPK(const std::string& url) { jo.Call("InstallAPK", url); }
// Java methods are named by plain text that the C++ compiler cannot check. The spelling, including
// the three t's here, has to match the method on the activity, and the template argument has to
// match its return type.
int AndroidSdkManager::UpdatePower() { return jo.Call<int>("GetBattteryValue"); }
void AndroidSdkManager::RestartAPK() { jo.Call("RestartAPK"); }
void AndroidSdkManager::getPhoto(const std::string& str) { jo.Call("TakePhoto", str); }
void AndroidSdkManager::getLargePhoto(const std::string& str) { jo.Call("TakePhoto", str); }
void AndroidSdkManager::copyTextToClipboard(const std::string& str) { jo.Call("CopyTextToClipboard", str); }
int AndroidSdkManager::GetFreeDiskSpace() { return jo.Call<int>("GetSDCardFreeDiskSpace"); }
int AndroidSdkManager::GetRomFreeDiskSpace() { return jo.Call<int>("GetRomFreeDiskSpace"); }
// The activity is passed to its own method as an argument, as in the two other fold checks that
// hand over jo. The remaining fold checks pass nothing, so the calls are not interchangeable.
bool AndroidSdkManager::IsFoldable() { return jo.Call<bool>("isFoldable", jo); }
bool AndroidSdkManager::IsOppoFold() { return jo.Call<bool>("isOppoFold"); }
bool AndroidSdkManager::IsHuaweiFold() { return jo.Call<bool>("isHuaweiFold", jo); }
bool AndroidSdkManager::IsHonorFold() { return jo.Call<bool>("isHonorFold", jo); }
bool AndroidSdkManager::IsVivoFold() { return jo.Call<bool>("isVivoFold"); }
bool AndroidSdkManager::IsXiaomiFold() { return jo.Call<bool>("isXiaomiFold"); }

// ---- the keyboard plugin

void AndroidSdkManager::KeyBoard_Open(const std::string& currentText) { Keyboard().CallStatic("open", currentText); }
void AndroidSdkManager::KeyBoard_Close() { Keyboard().CallStatic("close"); }
void AndroidSdkManager::KeyBoard_Cancel() { Keyboard().CallStatic("cancel"); }
// No keyboard state is kept on the C++ side. This query and the others below ask the Java class
// afresh each time, so two calls in a row may give different answers.
bool AndroidSdkManager::KeyBoard_IsDone() { return Keyboard().CallStatic<bool>("isDone"); }
bool AndroidSdkManager::KeyBoard_IsCanceled() { return Keyboard().CallStatic<bool>("isCanceled"); }
bool AndroidSdkManager::KeyBoard_IsVisible() { return Keyboard().CallStatic<bool>("isVisible"); }
std::string AndroidSdkManager::KeyBoard_GetText() { return Keyboard().CallStatic<std::string>("getText"); }
bool AndroidSdkManager::KeyBoard_actionButtonPress() { return Keyboard().CallStatic<bool>("isActionPress"); }
// Writes the flag through updateActionPress, while KeyBoard_actionButtonPress reads through
// isActionPress; reading alone sends no reset from here.
void AndroidSdkManager::KeyBoard_updateActionPress(bool state) { Keyboard().CallStatic("updateActionPress", state); }
void AndroidSdkManager::KeyBoard_clearInputField() { Keyboard().CallStatic("clearInputField"); }
int AndroidSdkManager::KeyBoard_getTouchX() { return Keyboard().CallStatic<int>("getTouchX"); }
int AndroidSdkManager::KeyBoard_getTouchY() { return Keyboard().CallStatic<int>("getTouchY"); }
void AndroidSdkManager::KeyBoard_clearTouchPosition() { Keyboard().CallStatic("clearTouchPosition"); }
void AndroidSdkManager::KeyBoard_setEditIndex(int index) { Keyboard().CallStatic("updateEditIndex", index); }

// ---- the SDK

void AndroidSdkManager::vorel_pay(const std::string& orderId, const std::string& goodName, int64_t amount,
                                  const std::string& productId, const std::string& serverId,
                                  const std::string& roleName, const std::string& roleLevel,
                                  const std::string& extension) {
  // The product id is logged but not sent: the SDK's order record has no field for it.
  engine::Log::Info(orderId + "," + goodName + "," + std::to_string(amount) + "," + productId + "," + serverId + "," +
                    roleName + "," + roleLevel + "," + extension);
  // Apart from the amount, the arguments are all strings, so the compiler will not notice two of
  // them swapped. Keep this order in step with doCharge.
  VorelSdkAgent::GetInstance()->doCharge(orderId, goodName, amount, serverId, roleName, roleLevel, extension);
}

// All nine parameters are strings and are forwarded in the same order, so a swapped pair at a call
// site compiles and sends wrong role data.
void AndroidSdkManager::setRoleData(const std::string& type, const std::string& role_id, const std::string& role_name,
                                    const std::string& role_level, const std::string& server_id,
                                    const std::string& server_name, const std::string& balance, const std::string& vip,
                                    const std::string& role_create_time) {
  VorelSdkAgent::GetInstance()->setRoleData(type, role_id, role_name, role_level, server_id, server_name, balance, vip,
                                            role_create_time);
}

// Asks the agent for a logout, not for the end of the program; vlsdk_Quit is the method that calls
// the agent's exit.
void AndroidSdkManager::vorel_exit() { VorelSdkAgent::GetInstance()->doLogout(); }
void AndroidSdkManager::vlsdk_login() { VorelSdkAgent::GetInstance()->doLogin(); }
void AndroidSdkManager::vlsdk_Quit() { VorelSdkAgent::GetInstance()->exit(); }
// Both optionals are handed on as they are, so an absent value stays distinct from an empty string
// up to the agent.
void AndroidSdkManager::vorelInvokeMethod(const std::optional<std::string>& str, const std::optional<std::string>& json) {
  VorelSdkAgent::GetInstance()->vorelInvokeMethod(str, json);
}
void AndroidSdkManager::Scan(const std::string& json) { VorelSdkAgent::GetInstance()->Scan(json); }

// ---- results: string targets

std::string AndroidSdkManager::GetNotificationToken() { return pushToken; }
// Carries failed logins as well as successful ones. The handlers below put "0" or "1" in the first
// field, and the receiver must look at it before reading the rest.
void AndroidSdkManager::vlsdk_loginSucessful(const std::string& str) { Fire(loginCallbackEvent, str); }
void AndroidSdkManager::vlsdk_PayCallback(const std::string& str) { Fire(payCallback, str); }
// One string reaches two targets in a fixed order: customCallBack has been fired before
// publicCallBack sees it.
void AndroidSdkManager::vlsdkCallBack(const std::string& str) {
  Fire(customCallBack, str);
  Fire(publicCallBack, str);
}
// Fires the same target as onCompatCallbackHandler but leaves jsonParams as it was.
void AndroidSdkManager::vlsdkCallBackWithJson(const std::string& json) { Fire(callBackWithJson, json); }
void AndroidSdkManager::getPhoto_Callback(const std::string& str) { Fire(getPhotoCallback, str); }
void AndroidSdkManager::OnConfigurationChanged(const std::string& str) {
  // Until a callback has been set, the change is dropped and not kept for later delivery.
  if (onfigurationChangedCallback) onfigurationChangedCallback(str);
}
// Holds a single callback: a new one replaces the previous one, and an empty one turns delivery
// off.
void AndroidSdkManager::SetOnConfigurationChangedCallback(StringCallback callback) {
  onfigurationChangedCallback = std::move(callback);
}


// ---- results: handlers of the SDK's events

void AndroidSdkManager::SetCallBack() {
  VorelSdkCallback* cb = vorelSdkCallback.get();
  // Without a callback object nothing is attached and nothing is remembered, so SetCallBack has to
  // be called again once one exists.
  if (!cb) return;
  // Every call attaches the handlers once more, as the SDK's events allow.
  engine::Handle<AndroidSdkManager> self(std::static_pointer_cast<AndroidSdkManager>(shared_from_this()));
  // Builds an event handler from a member function. The handle is looked up when the event fires,
  // not when it is attached, so a handler does nothing once get() returns null. Arguments are
  // passed on as lvalues, so the wrapper itself moves nothing out of them.
  auto on = [self](auto method) {
    return [self, method](auto&&... args) {
      if (auto* m = self.get()) (m->*method)(args...);
    };
  };
  // Each handler's parameters must accept what its event sends, which is why loginSucc takes a
  // fourth string it does not use. After two calls of SetCallBack, one PaySuccEvent runs paySucc
  // twice and so fires payCallback twice.
  cb->InitSuccEvent.Add(on(&AndroidSdkManager::initSucc));
  cb->InitFailureEvent.Add(on(&AndroidSdkManager::initFailure));
  cb->LoginSuccEvent.Add(on(&AndroidSdkManager::loginSucc));
  cb->LoginFailureEvent.Add(on(&AndroidSdkManager::loginFailure));
  cb->LogoutEvent.Add(on(&AndroidSdkManager::onLogoutSucc));
  cb->GameExitEvent.Add(on(&AndroidSdkManager::onGameExit));
  cb->ChannelExitEvent.Add(on(&AndroidSdkManager::onChannelExit));
  cb->PaySuccEvent.Add(on(&AndroidSdkManager::paySucc));
  cb->PayFailureEvent.Add(on(&AndroidSdkManager::payFailure));
  cb->GetPushTokenEvent.Add(on(&AndroidSdkManager::onGetPushToken));
  cb->CompatCallbackEvent.Add(on(&AndroidSdkManager::onCompatCallbackHandler));
  cb->BackKeyEvent.Add(on(&AndroidSdkManager::onPressBackKey));
}

void AndroidSdkManager::initSucc() {
  engine::Log::Info("initSucc");
  // The push token is requested only after initialisation has been reported as successful.
  // GetNotificationToken returns whatever pushToken holds at the time, so an early caller does not
  // see a token that arrives later.
  VorelSdkAgent::GetInstance()->getPushToken();
}

void AndroidSdkManager::initFailure(int errorCode, const std::string& errorMsg) {
  engine::Log::Info("initFailure, errorCode = " + std::to_string(errorCode) + ", errorMsg = " + errorMsg);
}

void AndroidSdkManager::loginSucc(const std::string& uid, const std::string& token, const std::string& userName,
                                  const std::string&) {
  engine::Log::Info("loginSucc, uid = " + uid + ", uname = " + userName);
  // With uid 42, token abc and name Ann the receiver gets "0,42,abc,Ann". Nothing is escaped; the
  // name comes last, so a comma inside it does not shift the fields before it. The log line above
  // leaves the token out.
  vlsdk_loginSucessful("0," + uid + "," + token + "," + userName);
}

void AndroidSdkManager::loginFailure(int errorCode, const std::string& errorMsg) {
  engine::Log::Info("loginFailure, errorCode = " + std::to_string(errorCode) + ", errorMsg = " + errorMsg);
  // Uses the login callback with a different layout: code -5 and text "no network" give "1,-5,no
  // network". The message is last because it is free text and may contain commas.
  vlsdk_loginSucessful("1," + std::to_string(errorCode) + "," + errorMsg);
}

void AndroidSdkManager::onLogoutSucc() {
  engine::Log::Info("onLogoutSucc");
  // A logout has no text to pass on, so the target receives nullopt, not an empty string.
  Fire(logOutCallbackEvent, std::nullopt);
}

void AndroidSdkManager::onGameExit() { engine::Log::Info("onGameExit"); }

// Of the two exit events only this one ends the program; onGameExit merely logs.
void AndroidSdkManager::onChannelExit() { engine::Application::Quit(); }

void AndroidSdkManager::paySucc() {
  engine::Log::Info("paySucc");
  // Success is the fixed text "ok", which receivers compare against, so changing it changes the
  // contract with them.
  vlsdk_PayCallback("ok");
}

void AndroidSdkManager::payFailure(int errorCode, const std::string& errorMsg) {
  engine::Log::Info("payFailure, errorCode = " + std::to_string(errorCode) + ", errorMsg = " + errorMsg);
  // Only the message is passed on, through the same callback as success and without a leading
  // status field. The error code appears in the log alone.
  vlsdk_PayCallback(errorMsg);
}

// The push token is kept, never logged.
void AndroidSdkManager::onGetPushToken(const std::string& token) { pushToken = token; }

void AndroidSdkManager::onCompatCallbackHandler(const std::string& json) {
  engine::Log::Info("jsonParams = " + json);
  // Stored before the callback fires, so code that runs inside it and reads jsonParams finds this
  // payload and not the previous one.
  jsonParams = json;
  Fire(callBackWithJson, json);
}

void AndroidSdkManager::onPressBackKey() {
  engine::Log::Info("onPressBackKey");
  // The key press is only announced, with no text attached; what follows is up to whoever listens
  // to pressBackKeyCallEvent.
  Fire(pressBackKeyCallEvent, std::nullopt);
}
