// The receiver of the web SDK's two results, a component on the scene object
// "GameLuaSDKCallback": it hands them to the platform facade. Main thread (Java-bridge deliveries).
#pragma once

#include <string>

#include "engine/component.h"

class GameLuaSDKCallback : public engine::Component {
 public:
  void WebSdkIapFinish(const std::string& info);
  void WebSdkDevice_InfoFinish(const std::string& info);

  bool OnMessage(const std::string& method, const std::string& arg) override;
};
