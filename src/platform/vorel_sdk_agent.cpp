#include "platform/vorel_sdk_agent.h"

#include "device/java_bridge.h"
#include "platform/sdk_settings.h"

using nlohmann::ordered_json;

ordered_json AppInfo::ToJson() const {
  ordered_json j;
  j["appId"] = appId;
  j["appSecret"] = appSecret;
  return j;
}

ordered_json OrderInfo::ToJson() const {
  ordered_json j;
  j["order_id"] = order_id;
  j["good_name"] = good_name;
  j["amount"] = amount;
  j["server_id"] = server_id;
  j["role_name"] = role_name;
  j["role_level"] = role_level;
  j["extension"] = extension;
  return j;
}

ordered_json GameRoleInfo::ToJson() const {
  ordered_json j;
  j["balance"] = balance;
  j["role_level"] = role_level;
  j["role_id"] = role_id;
  j["role_name"] = role_name;
  j["server_id"] = server_id;
  j["server_name"] = server_name;
  j["type"] = type;
  j["vip"] = vip;
  j["role_create_time"] = role_create_time;
  return j;
}

std::atomic<VorelSdkAgent*> VorelSdkAgent::instance_{nullptr};
std::mutex VorelSdkAgent::lock_;

std::string VorelSdkAgent::app_id() { return SdkSettings::Current().app_id; }
std::string VorelSdkAgent::app_secret() { return SdkSettings::Current().app_secret; }

VorelSdkAgent* VorelSdkAgent::GetInstance() {
  // Test, lock, test again; published with release order only once fully made.
  VorelSdkAgent* p = instance_.load(std::memory_order_acquire);
  if (!p) {
    std::lock_guard guard(lock_);
    p = instance_.load(std::memory_order_relaxed);
    if (!p) {
      p = new VorelSdkAgent();
      instance_.store(p, std::memory_order_release);
    }
  }
  return p;
}

// Text from Lua need not be UTF-8: ill-formed parts become U+FFFD, one per maximal ill-formed
// subpart as the message codec reads them, instead of failing the whole record.
std::string VorelSdkAgent::Write(const ordered_json& record) {
  return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {
// The agent takes a new class handle for every call.
device::AndroidJavaClass Bridge() { return device::AndroidJavaClass(VorelSdkAgent::kBridgeClass); }
}  // namespace

void VorelSdkAgent::init() { Bridge().CallStatic("init", Write(AppInfo{app_id(), app_secret()}.ToJson())); }
void VorelSdkAgent::doLogin() { Bridge().CallStatic("login"); }
void VorelSdkAgent::doLogout() { Bridge().CallStatic("logout"); }
void VorelSdkAgent::exit() { Bridge().CallStatic("exit"); }

void VorelSdkAgent::doCharge(const std::string& orderId, const std::string& goodName, int64_t amount,
                             const std::string& serverId, const std::string& roleName, const std::string& roleLevel,
                             const std::string& extension) {
  OrderInfo o{orderId, goodName, amount, serverId, roleName, roleLevel, extension};
  Bridge().CallStatic("pay", Write(o.ToJson()));
}

void VorelSdkAgent::setRoleData(const std::string& type, const std::string& role_id, const std::string& role_name,
                                const std::string& role_level, const std::string& server_id,
                                const std::string& server_name, const std::string& balance, const std::string& vip,
                                const std::string& role_create_time) {
  GameRoleInfo r{balance, role_level, role_id, role_name, server_id, server_name, type, vip, role_create_time};
  Bridge().CallStatic("setRoleData", Write(r.ToJson()));
}

void VorelSdkAgent::setRoleData(const std::string& type, const std::string& role_id, const std::string& role_name,
                                const std::string& role_level, const std::string& server_id,
                                const std::string& balance, const std::string& vip,
                                const std::string& role_create_time) {
  setRoleData(type, role_id, role_name, role_level, server_id, "", balance, vip, role_create_time);
}

void VorelSdkAgent::getPushToken() { Bridge().CallStatic("getPushToken"); }

void VorelSdkAgent::vorelInvokeMethod(const std::string& methodName, const std::string& jsonParams) {
  Bridge().CallStatic("vorelInvokeMethod", methodName, jsonParams);
}

void VorelSdkAgent::Scan(const std::string& jsonParams) { Bridge().CallStatic("scan", jsonParams); }

void VorelSdkAgent::reportEvent(const std::string&) {}
void VorelSdkAgent::getDeviceInfos() {}
void VorelSdkAgent::GetEngine_Auth() {}
void VorelSdkAgent::CallEngine_Showprotocol(const std::string&) {}
void VorelSdkAgent::SDKEngine_iapStart(const std::string&, const std::string&) {}
std::string VorelSdkAgent::getUuid() { return ""; }
