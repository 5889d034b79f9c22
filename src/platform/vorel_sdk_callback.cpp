/*
 * Turns one JSON result message from the SDK into at most one event. OnMessage picks out the one
 * method name it knows and passes the text to onVorelMessageCallback, which parses it, reads the
 * action and result codes and switches on the action. Fields go through two helpers that give a
 * default instead of throwing, so a listener can receive 0 or an empty string.
 */
#include "platform/vorel_sdk_callback.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace {

using nlohmann::json;

// A missing field (or one of another type) reads as 0 or as an absent string.
int IntField(const json& j, const char* key) {
  auto it = j.find(key);
  // Floating-point numbers and quoted digits count as another type too: 1.0 and "1" both read as
  // 0.
  if (it == j.end() || !it->is_number_integer()) return 0;
  return it->get<int>();
}

std::string TextField(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return "";
  return it->get<std::string>();
}

}  // namespace

void VorelSdkCallback::onVorelMessageCallback(const std::string& data) {
  // With exceptions off, bad text comes back as a discarded value, which the next check catches.
  json j = json::parse(data, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    // Neither the text nor the parser's message: both may hold a login or push token.
    engine::Log::Error("onVorelMessageCallback: result message is not valid JSON (length " +
                       std::to_string(data.size()) + ")");
    return;
  }
  // A missing action_code reads as 0, which no case uses, so that message ends in default.
  int action = IntField(j, "action_code");
  bool ok = IntField(j, "result_code") == CODE_SUCC;
  auto failure = [&](const SdkEvent<int, const std::string&>& e) {
    e.Invoke(IntField(j, "error_code"), TextField(j, "error_msg"));
  };
  switch (action) {
    case INIT:
      if (ok) InitSuccEvent.Invoke();
      else failure(InitFailureEvent);
      break;
    case LOGIN:
      if (ok) {
        std::string uid = TextField(j, "union_id"), account = TextField(j, "account");
        LoginSuccEvent.Invoke(uid, TextField(j, "token"), account, TextField(j, "specialSign"));
        // The token and the special sign never reach the log.
        engine::Log::Info("uid = " + uid + ", account = " + account);
      } else {
        failure(LoginFailureEvent);
      }
      break;
    case LOGOUT:
      if (ok) LogoutEvent.Invoke();
      break;
    case PAY:
      if (ok) PaySuccEvent.Invoke();
      else failure(PayFailureEvent);
      break;
    case EXIT:
      if (ok) {
        // Any other exit_type, or a missing one read as 0, raises no event.
        int type = IntField(j, "exit_type");
        if (type == EXIT_TYPE_GAME) GameExitEvent.Invoke();
        else if (type == EXIT_TYPE_CHANNEL) ChannelExitEvent.Invoke();
      }
      break;
    case PUSH:
      if (ok) GetPushTokenEvent.Invoke(TextField(j, "push_token"));
      break;
    case COMPAT_CALLBACK:
      if (ok) CompatCallbackEvent.Invoke(TextField(j, "campat_callback_key"));
      break;
    case BACK:
      if (ok) BackKeyEvent.Invoke();
      break;
    case PURL:
      if (ok) PRULCallbackEvent.Invoke(TextField(j, "infoMsg"));
      break;
    default:
      break;  // unknown actions are ignored
  }
}

bool VorelSdkCallback::OnMessage(const std::string& method, const std::string& arg) {
  if (method != "onVorelMessageCallback") return false;
  onVorelMessageCallback(arg);
  // True says the method name was known, even when the text was rejected.
  return true;
}
