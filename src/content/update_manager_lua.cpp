// Lua face of the updater's getters and offered operations (VOVudu.Update.UpdateManager).
#include "content/update_manager.h"
#include "lua/class_builder.h"
#include "lua/registry.h"

namespace {

using VOVudu::Update::UpdateManager;

void Register(lua::LuaState& s) {
  lua::ClassBuilder<UpdateManager>(s, "UpdateManager", "VOVudu.Update")
      .Inherits<engine::Component>()
      .StaticProperty("Instance", [] { return UpdateManager::Instance; })
      .Constant("MaxLoad", UpdateManager::MaxLoad)
      .Method("GetIsNewPackage", &UpdateManager::GetIsNewPackage)
      .Method("SetNewPackage", &UpdateManager::SetNewPackage)
      .Method("ResetDownloadLevel", &UpdateManager::ResetDownloadLevel)
      .Method("GetDownloadUrl", [](const UpdateManager& m) { return m.GetDownloadUrl(); })
      .Method("GetVersionCode",
              [](const UpdateManager& m) { return m.GetVersionInfo() ? m.GetVersionInfo()->VersionCode : std::string(); })
      .Method("GetPackInfo",
              [](const UpdateManager& m) { return m.GetVersionInfo() ? m.GetVersionInfo()->PackInfo : std::string(); })
      .Method("UpdateByGame", &UpdateManager::UpdateByGame)
      .Method("DisposeUpdate", &UpdateManager::DisposeUpdate)
      .Method("requestError", &UpdateManager::requestError)
      .Method("sdkQuit", &UpdateManager::sdkQuit)
      .Method("DestroyView", &UpdateManager::DestroyView)
      .Property("CurrentUpdateSize", &UpdateManager::CurrentUpdateSize)
      .Property("UpdatedSize", &UpdateManager::UpdatedSize)
      .Property("isCanUpdateView", &UpdateManager::isCanUpdateView);
}

lua::Registrar registrar("UpdateManager", Register);

}  // namespace
