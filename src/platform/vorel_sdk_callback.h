// The receiver of the SDK's result messages: a component on the scene object "VorelSdkCallback"
// whose "onVorelMessageCallback" gets one JSON message per result, delivered by the Java bridge
// on the main thread, and raises the matching event.
#pragma once

#include <string>

#include "engine/component.h"
#include "platform/sdk_event.h"

class VorelSdkCallback : public engine::Component {
 public:
  // Action codes of the head record.
  static constexpr int INIT = 1, LOGIN = 2, LOGOUT = 3, PAY = 4, EXIT = 5, PUSH = 6, COMPAT_CALLBACK = 7, BACK = 8,
                       PURL = 9;
  static constexpr int CODE_SUCC = 0;
  static constexpr int EXIT_TYPE_GAME = 1, EXIT_TYPE_CHANNEL = 2;

  // Events, in declaration order.
  SdkEvent<> InitSuccEvent;
  SdkEvent<int, const std::string&> InitFailureEvent;  // errorCode, errorMsg
  SdkEvent<const std::string&, const std::string&, const std::string&, const std::string&>
      LoginSuccEvent;  // uid, token, userName, specialSign
  SdkEvent<int, const std::string&> LoginFailureEvent;
  SdkEvent<> LogoutEvent;
  SdkEvent<> PaySuccEvent;
  SdkEvent<int, const std::string&> PayFailureEvent;
  SdkEvent<> GameExitEvent;
  SdkEvent<> ChannelExitEvent;
  SdkEvent<const std::string&> GetPushTokenEvent;    // pushToken
  SdkEvent<const std::string&> CompatCallbackEvent;  // jsonParams
  SdkEvent<> BackKeyEvent;
  SdkEvent<const std::string&> PRULCallbackEvent;  // jsonParams

  // Decodes one result message (SdkResultMessage) and raises its event.
  void onVorelMessageCallback(const std::string& data);

  // The scene's named-message entry: true when the method is one of this component's.
  bool OnMessage(const std::string& method, const std::string& arg) override;
};
