// The maker's SDK bridge class "com.vorel.engineplugins.VorelSdkBridge", stood in on the Java
// side. It records every call; each method's reaction gives the result messages the SDK would
// send, which are delivered to "onVorelMessageCallback" of the scene object "VorelSdkCallback" in
// a later frame. Defaults answer init, login, pay, logout and the push token with success, so the
// demo runs; tests replace a reaction to answer a failure. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/java_bridge.h"

namespace device {

class VorelSdkBridge : public JavaClass {
 public:
  static constexpr const char* kClassName = "com.vorel.engineplugins.VorelSdkBridge";
  static constexpr const char* kReceiverObject = "VorelSdkCallback";
  static constexpr const char* kReceiverMethod = "onVorelMessageCallback";

  // The result messages one call makes the SDK send, in order (none: no answer).
  using Reaction = std::function<std::vector<std::string>(const JavaArgs& args)>;

  struct Call {
    std::string method;
    JavaArgs args;
  };

  VorelSdkBridge();
  static std::shared_ptr<VorelSdkBridge> Install();

  // Replaces the reaction of one of the nine methods; an empty reaction answers nothing.
  void SetReaction(const std::string& method, Reaction reaction);
  // Answers every later call of method with these messages.
  void AnswerWith(const std::string& method, std::vector<std::string> messages);

  // Sends a result message now (delivered in a later frame), as the SDK does on its own.
  static void Send(const std::string& message);

  std::vector<Call> calls;
  std::vector<Call> CallsOf(const std::string& method) const;

  // Result messages as the SDK writes them.
  static std::string InitSuccess();
  static std::string LoginSuccess(const std::string& uid, const std::string& token, const std::string& account,
                                  const std::string& specialSign = "");
  static std::string Failure(int actionCode, int errorCode, const std::string& errorMsg);
  static std::string LogoutSuccess();
  static std::string PaySuccess();
  static std::string Exit(int exitType);
  static std::string PushToken(const std::string& token);
  static std::string Compat(const std::string& jsonParams);
  static std::string BackKey();
  static std::string Purl(const std::string& infoMsg);

 private:
  std::map<std::string, Reaction> reactions_;
};

}  // namespace device
