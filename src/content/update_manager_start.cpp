// The updater's start-up entry points: the loading view and the preference writes of the launcher. The update run's own steps join here as they are built.
#include "content/update_manager.h"
#include "content/update_panel.h"
#include "engine/log.h"
#include "engine/prefs.h"

namespace VOVudu::Update {

void UpdateManager::InitView(bool isVerify, bool isAnimationTip, int zipDecompressProcess, const std::string& tip) {
  if (!updatePanel_) updatePanel_ = std::make_shared<UpdatePanel>();
  if (!isVerify) updatePanel_->InitView(false, tip.empty() ? "检查更新中…大侠请稍等片刻喔~~" : tip, 0);
  else updatePanel_->InitView(false, "", 0);
  updatePanel_->SetMaskGo(!isVerify);
  isAnimationTip_ = isAnimationTip;
  zipDecompressProcess_ = zipDecompressProcess;
}

void UpdateManager::PrepareResource() { engine::Log::Info("UpdateManager: the update run is not built yet"); }

void UpdateManager::CheckUpdater() {}

int UpdateManager::GetIsNewPackage() { return engine::Prefs::GetInt(_IsNewPackagePrefsKey, 0); }

void UpdateManager::SetNewPackage(int value) { engine::Prefs::SetInt(_IsNewPackagePrefsKey, value); }

void UpdateManager::ResetDownloadLevel(int value) { engine::Prefs::SetInt(AssetDownloadLevelPrefsKey, value); }

}  // namespace VOVudu::Update
