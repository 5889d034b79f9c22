// The updater's component life, its loading-view entry points and the preference writes of the launcher.
#include <cmath>

#include "content/alert_panel.h"
#include "content/patch_so_update_manager.h"
#include "content/update_manager.h"
#include "content/update_panel.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/time.h"

namespace VOVudu::Update {

// Reuses a PatchSOUpdateManager already attached to the same object, so running this again does
// not stack a second one. Without a game object patchUpdateManager stays as it was.
void UpdateManager::Awake() {
  if (gameObject()) {
    patchUpdateManager = gameObject()->GetComponent<PatchSOUpdateManager>();
    if (!patchUpdateManager) patchUpdateManager = gameObject()->AddComponent<PatchSOUpdateManager>();
  }
}

// The panel is created on first need and reused until DestroyView drops it. Both branches pass
// false, which puts the text in the hint label and hides the bar.
void UpdateManager::InitView(bool isVerify, bool isAnimationTip, int zipDecompressProcess, const std::string& tip) {
  if (!updatePanel_) updatePanel_ = std::make_shared<UpdatePanel>();
  if (!isVerify) updatePanel_->InitView(false, tip.empty() ? "检查更新中…大侠请稍等片刻喔~~" : tip, 0);
  else updatePanel_->InitView(false, "", 0);
  updatePanel_->SetMaskGo(!isVerify);
  // Kept for UpdateLoadViewToShowAppProcess, which hands it to the panel on each progress report.
  isAnimtaionTip = isAnimationTip;
  this->zipDecompressProcess = zipDecompressProcess;
}

void UpdateManager::DestroyView() {
  if (updatePanel_) updatePanel_->Destory();
  updatePanel_.reset();
}

// value is a percentage: 42.7 shows as 42 on the bar and in the text, while the loaded amount is
// computed from the unrounded 42.7.
void UpdateManager::UpdateLoadViewToShowAppProcess(float value, int64_t size) {
  if (isCanUpdateView || !updatePanel_) return;
  // A percentage of 0 keeps the number out of the animated hint, since the status line already
  // carries it.
  updatePanel_->SetTipsAnimationOnZip(isAnimtaionTip, 0);
  const int percent = static_cast<int>(value);
  updatePanel_->setProgress(percent);
  const double total = static_cast<double>(size) / 2048.0;
  const std::string text = "正在为您下载APP资源..." + std::to_string(percent) + "% (" +
                           std::to_string(static_cast<int64_t>(std::llround(total * value / 100.0))) + "K/" +
                           std::to_string(static_cast<int64_t>(std::llround(total))) + "K)";
  // The frame time keeps the hints turning during the patch download.
  updatePanel_->InitView(true, text, engine::Time::deltaTime());
}

void UpdateManager::UpdateFail() {
  ShowQuitAlert("更新失败，请检查网络..", "确定");
}

void UpdateManager::DelayCallCompleteFunc() {
  StartCoroutine(RunLater([this] { Fire(UpdateComplete); }, 0.1));
}

// fn is taken by value so that the coroutine frame owns it; a reference could dangle by the time
// the wait ends.
engine::Routine UpdateManager::RunLater(std::function<void()> fn, double delay) {
  co_await engine::RealSeconds{delay};
  if (fn) fn();
}

// The handler is taken out and the event cleared before the call. It therefore runs at most once
// per assignment, and a handler that assigns the event again does not have its new value wiped
// afterwards.
void UpdateManager::Fire(UpdateEvent& event) {
  auto fn = std::move(event);
  event = nullptr;
  if (fn) fn();
}

void UpdateManager::ShowAlert(const std::string& text, const std::string& ok, const std::string& cancel,
                              std::function<void()> okBack, std::function<void()> cancelBack) {
  if (!_alertView) _alertView = std::make_shared<AlertPanel>();
  // A second reference keeps the panel alive until Show returns, even if a callback resets
  // _alertView meanwhile.
  auto keep = _alertView;
  _alertView->Show(
      text, ok, cancel,
      [this, okBack = std::move(okBack)] {
        _alertView.reset();
        if (okBack) okBack();
      },
      [this, cancelBack = std::move(cancelBack)] {
        _alertView.reset();
        if (cancelBack) cancelBack();
      });
}

void UpdateManager::ShowQuitAlert(const std::string& text, const std::string& ok) {
  if (!_alertView) _alertView = std::make_shared<AlertPanel>();
  _alertView->Show(text, ok, [this] {
    _alertView.reset();
    // The exit code matters to UpdatePanelTerminal: when a dialog's only button requests a quit
    // with code 0, its Press ends the run with failedStatus instead.
    engine::Application::Quit(0);
  });
}

// An unset key reads as 0, the same as a stored 0.
int UpdateManager::GetIsNewPackage() { return engine::Prefs::GetInt(_IsNewPackagePrefsKey, 0); }

void UpdateManager::SetNewPackage(int value) { engine::Prefs::SetInt(_IsNewPackagePrefsKey, value); }

void UpdateManager::ResetDownloadLevel(int value) { engine::Prefs::SetInt(AssetDownloadLevelPrefsKey, value); }

}  // namespace VOVudu::Update
