#include "core/system_global_setting.h"

#include "engine/application.h"
#include "engine/text.h"

bool SystemGlobalSetting::IsHuaWei() const {
  const std::string model = engine::text::LowerAscii(engine::Application::deviceModel());
  return model.find("huawei") != std::string::npos;
}
