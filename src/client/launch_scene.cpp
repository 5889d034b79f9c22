#include "client/launch_scene.h"

#include "client/client_main.h"
#include "client/launch.h"
#include "content/update_manager.h"
#include "content/update_panel_terminal.h"
#include "engine/application.h"
#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui/ui_types.h"
#include "platform/platform_components.h"

void LaunchScene::RegisterTypes() {
  engine::RegisterUiTypes();
  RegisterPlatformComponents();
  engine::ComponentRegistry::Register<Launch>("Launch")
      .Field("LoadByResource", &Launch::LoadByResource)
      .Field("m_useTargetFrameRate", &Launch::m_useTargetFrameRate)
      .Field("m_targetFPS", &Launch::m_targetFPS)
      .Field("UseSdk", &Launch::UseSdk)
      .Field("UseZip", &Launch::UseZip)
      .Field("zipName", &Launch::zipName)
      .Field("configName", &Launch::configName)
      .Field("isFullPacketAsset", &Launch::isFullPacketAsset)
      .Field("isPublishEXE", &Launch::isPublishEXE)
      .Field("IsLoadDll", &Launch::IsLoadDll)
      .Field("IsMonoBuild", &Launch::IsMonoBuild)
      .Field("isNewGVoice", &Launch::isNewGVoice)
      .Field("IsPlayMovie", &Launch::IsPlayMovie)
      .Field("openDownload", &Launch::openDownload)
      .Field("isNotSetResolution", &Launch::isNotSetResolution)
      .Field("winGameSDKType", &Launch::winGameSDKType);
  engine::ComponentRegistry::Register<VOVudu::Update::UpdateManager>("UpdateManager");
  engine::ComponentRegistry::Register<Client_Main>("Client_Main")
      .Field("m_useTargetFrameRate", &Client_Main::m_useTargetFrameRate)
      .Field("m_targetFPS", &Client_Main::m_targetFPS)
      .Field("LoadByResource", &Client_Main::LoadByResource)
      .Field("CommandLineArgs", &Client_Main::CommandLineArgs);
}

bool LaunchScene::Build() {
  RegisterTypes();
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  auto desc = engine::Resources::LoadTemplate(ResourceName);
  if (!desc) return false;
  auto objects = desc->find("objects");
  if (objects == desc->end() || !objects->is_array()) {
    engine::Log::Error(std::string("Resources: ") + ResourceName + " has no \"objects\" list");
    return false;
  }
  for (const auto& object : *objects) engine::Instantiate(object);
  return true;
}

void LaunchScene::BuildWithTerminal(const std::string& dialogAnswer) {
  VOVudu::Update::UpdatePanelTerminal::Attach(dialogAnswer);
  Build();
}
