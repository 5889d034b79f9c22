/*
 * Answers the game's static Java calls with scripted result messages. The constructor installs one
 * handler per method name; a handler records the call, looks up the method's reaction and sends
 * each message it returns to the receiver object through JavaRuntime. The static builders below
 * produce the JSON texts, and the default reactions are made from them. A method without a
 * reaction is recorded and gets no answer.
 */
#include "device/vorel_sdk_bridge.h"

#include <random>

#include <nlohmann/json.hpp>

namespace device {

namespace {

using nlohmann::ordered_json;

// Builds a message with the two codes first and the extra fields after them in the order given,
// which ordered_json preserves. Exit(1) becomes {"action_code":5,"result_code":0,"exit_type":1}.
std::string Head(int action, int result, ordered_json extra = ordered_json::object()) {
  ordered_json j;
  j["action_code"] = action;
  j["result_code"] = result;
  for (auto& [k, v] : extra.items()) j[k] = v;
  return j.dump();
}

// A fresh token per demo login, so that no fixed token stands anywhere.
std::string RandomHex(size_t n) {
  // Seeded once per process and shared by later calls without a lock. Taking the remainder by 16
  // favours no digit, since 16 divides the generator's 2^64 values evenly.
  static std::mt19937_64 rng{std::random_device{}()};
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) s += digits[rng() % 16];
  return s;
}

// Only these names get a handler; a reaction set under another name is stored but not reached by a
// call.
const char* const kMethods[] = {"init", "login", "logout", "exit", "pay", "setRoleData", "getPushToken",
                                "vorelInvokeMethod", "scan"};

}  // namespace

VorelSdkBridge::VorelSdkBridge() : JavaClass(kClassName) {
  for (const char* m : kMethods) {
    std::string method = m;
    SetStaticMethod(method, [this, method](const JavaArgs& args) {
      // Recorded before the reaction runs, so a reaction that reads calls finds its own call as
      // the last one.
      calls.push_back({method, args});
      auto it = reactions_.find(method);
      if (it != reactions_.end() && it->second) {
        // Copied: a reaction may replace itself.
        Reaction r = it->second;
        for (const auto& msg : r(args)) Send(msg);
      }
      // The Java method itself returns an empty value; results travel only as messages.
      return JavaValue();
    });
  }
  AnswerWith("init", {InitSuccess()});
  // A function instead of a fixed answer, so the token is made anew at each login; AnswerWith
  // would repeat one text.
  SetReaction("login", [](const JavaArgs&) {
    return std::vector<std::string>{LoginSuccess("10001", RandomHex(32), "demo_player")};
  });
  AnswerWith("logout", {LogoutSuccess()});
  AnswerWith("pay", {PaySuccess()});
  AnswerWith("exit", {Exit(1)});
  SetReaction("getPushToken", [](const JavaArgs&) { return std::vector<std::string>{PushToken(RandomHex(40))}; });
}

// Registers the bridge and returns the same object, through which a caller reads calls and changes
// reactions.
std::shared_ptr<VorelSdkBridge> VorelSdkBridge::Install() {
  auto b = std::make_shared<VorelSdkBridge>();
  JavaRuntime::RegisterClass(b);
  return b;
}

void VorelSdkBridge::SetReaction(const std::string& method, Reaction reaction) {
  reactions_[method] = std::move(reaction);
}

void VorelSdkBridge::AnswerWith(const std::string& method, std::vector<std::string> messages) {
  SetReaction(method, [messages](const JavaArgs&) { return messages; });
}

void VorelSdkBridge::Send(const std::string& message) {
  JavaRuntime::SendMessage(kReceiverObject, kReceiverMethod, message);
}

std::vector<VorelSdkBridge::Call> VorelSdkBridge::CallsOf(const std::string& method) const {
  std::vector<Call> out;
  for (const auto& c : calls) {
    if (c.method == method) out.push_back(c);
  }
  return out;
}

std::string VorelSdkBridge::InitSuccess() { return Head(1, 0); }

std::string VorelSdkBridge::LoginSuccess(const std::string& uid, const std::string& token, const std::string& account,
                                         const std::string& specialSign) {
  return Head(2, 0, {{"union_id", uid}, {"token", token}, {"account", account}, {"specialSign", specialSign}});
}

std::string VorelSdkBridge::Failure(int actionCode, int errorCode, const std::string& errorMsg) {
  // Result code 1 marks a failure, where the success builders use 0. Failure(2, 5, "x") gives
  // {"action_code":2,"result_code":1,"error_code":5,"error_msg":"x"}.
  return Head(actionCode, 1, {{"error_code", errorCode}, {"error_msg", errorMsg}});
}

std::string VorelSdkBridge::LogoutSuccess() { return Head(3, 0); }
std::string VorelSdkBridge::PaySuccess() { return Head(4, 0); }
std::string VorelSdkBridge::Exit(int exitType) { return Head(5, 0, {{"exit_type", exitType}}); }
std::string VorelSdkBridge::PushToken(const std::string& token) { return Head(6, 0, {{"push_token", token}}); }
std::string VorelSdkBridge::Compat(const std::string& jsonParams) {
  // The parameters go in as a JSON string, not as a nested object, so a reader has to parse them a
  // second time.
  return Head(7, 0, {{"campat_callback_key", jsonParams}});
}
std::string VorelSdkBridge::BackKey() { return Head(8, 0); }
std::string VorelSdkBridge::Purl(const std::string& infoMsg) { return Head(9, 0, {{"infoMsg", infoMsg}}); }

}  // namespace device
