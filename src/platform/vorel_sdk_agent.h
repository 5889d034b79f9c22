// The maker's SDK, as the game calls it: packs the arguments of each call into the SDK's JSON
// records and calls the SDK bridge class across the Java bridge (a new class handle per call).
// One process-wide instance; calls are made on the main thread, GetInstance is safe anywhere.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The SDK's JSON records, with their fields in the order the SDK reads them.
struct AppInfo {
  std::string appId, appSecret;
  nlohmann::ordered_json ToJson() const;
};

struct OrderInfo {
  std::string order_id, good_name;
  int64_t amount = 0;
  std::string server_id, role_name, role_level, extension;
  nlohmann::ordered_json ToJson() const;
};

struct GameRoleInfo {
  std::string balance, role_level, role_id, role_name, server_id, server_name, type, vip, role_create_time;
  nlohmann::ordered_json ToJson() const;
};

class VorelSdkAgent {
 public:
  static constexpr const char* kBridgeClass = "com.vorel.engineplugins.VorelSdkBridge";

  // Values of the role-data type that Lua passes to setRoleData.
  static constexpr const char* CREATE_ROLE = "1";
  static constexpr const char* LEVEL_UP = "2";
  static constexpr const char* ENTRY_SERVER = "3";

  // The SDK application id and key: build settings (SdkSettings), read when init sends them.
  static std::string app_id();
  static std::string app_secret();

  static VorelSdkAgent* GetInstance();

  // Each raises AndroidJavaException in the caller when the Java side is missing or throws.
  void init();
  void doLogin();
  void doLogout();
  void exit();
  void doCharge(const std::string& orderId, const std::string& goodName, int64_t amount, const std::string& serverId,
                const std::string& roleName, const std::string& roleLevel, const std::string& extension);
  void setRoleData(const std::string& type, const std::string& role_id, const std::string& role_name,
                   const std::string& role_level, const std::string& server_id, const std::string& server_name,
                   const std::string& balance, const std::string& vip, const std::string& role_create_time);
  // The same record with server_name written as "".
  void setRoleData(const std::string& type, const std::string& role_id, const std::string& role_name,
                   const std::string& role_level, const std::string& server_id, const std::string& balance,
                   const std::string& vip, const std::string& role_create_time);
  void getPushToken();
  // An absent name or parameter text reaches Java as null.
  void vorelInvokeMethod(const std::optional<std::string>& methodName, const std::optional<std::string>& jsonParams);
  void Scan(const std::string& jsonParams);

  // Offered by the SDK's interface; nothing happens on this platform.
  void reportEvent(const std::string& content);
  void getDeviceInfos();
  void GetEngine_Auth();
  void CallEngine_Showprotocol(const std::string& info);
  void SDKEngine_iapStart(const std::string& orderid, const std::string& productId);
  std::string getUuid();

  // Compact JSON text as the SDK receives it.
  static std::string Write(const nlohmann::ordered_json& record);

 private:
  VorelSdkAgent() = default;
  static std::atomic<VorelSdkAgent*> instance_;
  static std::mutex lock_;
};
