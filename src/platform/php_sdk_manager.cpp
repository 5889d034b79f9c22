#include "platform/php_sdk_manager.h"

#include "device/system_info.h"
#include "engine/application.h"
#include "engine/log.h"
#include "engine/web_request.h"
#include "platform/platform_sdk_manager.h"
#include "core/build_secrets.h"
#include "core/game_setting.h"
#include "core/game_url.h"
#include "core/utility.h"

namespace {

std::string Trim(const std::string& s) {
  const char* ws = " \t\r\n\v\f";
  auto b = s.find_first_not_of(ws);
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

bool OnLocalAreaNetwork() {
  return engine::Application::internetReachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

std::string DeviceId() {
  auto* facade = phpSdkManager::platformSdkManager.get();
  return facade ? facade->getDeviceId() : device::SystemInfo::Get().deviceUniqueIdentifier;
}

engine::Routine PostRoutine(std::string url, phpSdkManager::Form form, phpSdkManager::ResultCallback callback) {
  engine::WebForm body;
  for (const auto& [name, value] : form) body.AddField(name, value);
  auto request = engine::WebRequest::Post(url, body);
  co_await request->SendWebRequest();
  if (request->isNetworkError()) co_return;
  std::string text = request->downloadHandler() ? request->downloadHandler()->text() : std::string();
  engine::Log::Info("postURL return:" + text);
  if (callback) callback(text);
}

}  // namespace

phpSdkManager& phpSdkManager::StatisticsPost() {
  static phpSdkManager instance;
  return instance;
}

std::string phpSdkManager::Sign(const std::string& deviceId, int type, const std::string& salt) {
  return VOVudu::Utility::UserMd5(deviceId + std::to_string(type) + salt);
}

std::string phpSdkManager::GetInfo() {
  const auto& i = device::SystemInfo::Get();
  const std::string sep = "+-+";
  std::string s = engine::Application::deviceModel() + sep + i.deviceUniqueIdentifier + sep + i.operatingSystem +
                  sep + i.processorType + " " + std::to_string(i.processorCount) + "核" + sep +
                  std::to_string(i.systemMemorySize) + sep + i.graphicsDeviceName + sep +
                  std::to_string(i.graphicsMemorySize) + sep + std::to_string(engine::Screen::width()) + "x" +
                  std::to_string(engine::Screen::height()) + sep + (OnLocalAreaNetwork() ? "1" : "0");
  return Trim(s);
}

phpSdkManager::Form phpSdkManager::StatisticsForm(const std::string& account, int type) const {
  std::string id = DeviceId();
  return {
      {"channel", GameSetting::channel},
      {"account", account},
      {"device", id},
      {"type", std::to_string(type)},
      {"sign", Sign(id, type, BuildSecrets::signSalt)},
      {"machine", GetInfo()},
      {"net_type", OnLocalAreaNetwork() ? "1" : "0"},
  };
}

engine::RoutineHandle phpSdkManager::sendStatistics(const std::string& account, int type, ResultCallback callback) {
  const std::string& url = GameURL::phpLossURL;
  engine::Log::Info("postURL:" + url);
  // A task of the facade's component, so it ends with the facade.
  return engine::StartRoutine(PostRoutine(url, StatisticsForm(account, type), std::move(callback)),
                              platformSdkManager.get());
}
