#include "core/system_global_setting.h"

#include <algorithm>
#include <cctype>

#include "engine/application.h"

bool SystemGlobalSetting::IsHuaWei() const {
  std::string model = engine::Application::deviceModel();
  std::transform(model.begin(), model.end(), model.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return model.find("huawei") != std::string::npos;
}
