#include "core/system_global_setting.h"

#include <algorithm>
#include <cctype>

#include "device/system_info.h"

bool SystemGlobalSetting::IsHuaWei() const {
  std::string model = device::SystemInfo::Get().deviceModel;
  std::transform(model.begin(), model.end(), model.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return model.find("huawei") != std::string::npos;
}
