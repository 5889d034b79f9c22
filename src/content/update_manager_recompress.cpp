// The updater's two bundle rewrites: the start-up pass over the packaged bundles and the rewrite
// of one downloaded file.
#include "content/update_manager_recompress.h"

#include <filesystem>
#include <memory>

#include "content/alert_panel.h"
#include "content/asset_bundle_recompress.h"
#include "content/content_settings.h"
#include "content/file_utils.h"
#include "content/update_manager.h"
#include "engine/application.h"
#include "engine/log.h"

namespace VOVudu::Update {

namespace fs = std::filesystem;

namespace {

void ShowQuitAlert(const std::string& text) {
  auto quit = [] { engine::Application::Quit(0); };
  if (UpdateManager::Launcher.showAlert && UpdateManager::Launcher.showAlert(text, "确定", quit)) return;
  static std::shared_ptr<AlertPanel> alert;  // no launcher (tools, tests): a dialog of our own
  alert = std::make_shared<AlertPanel>();
  alert->Show(text, "确定", quit);
}

}  // namespace

engine::Routine UpdateManagerRecompress::StartRecompressAssetBundles(UpdateManager& updater,
                                                                    std::function<void()> readLocalVersion) {
  const std::string persistentRoot = updater.GetBasePath(UpdateManager::AssetSource::Cache);
  const std::string tag = persistentRoot + updater.recompressSuccessTagFile;
  std::error_code ec;
  if (fs::exists(tag, ec)) {
    co_await engine::NextFrame{};
    if (readLocalVersion) readLocalVersion();
    co_return;
  }
  if (s_running) co_return;
  s_running = true;
  struct Running {
    ~Running() { s_running = false; }
  } running;
  auto recompress = std::make_shared<AssetBundleRecompress>(5, 5, false);
  // The view shows the pass's progress while the updater holds it.
  auto handle = engine::HandleOf(&updater);
  updater.recompressHandler = recompress;
  co_await recompress->StartRecompressAssetBundlesByDic(&UpdateManager::AssetMd5Info(), ContentSettings::PackageBundleRoot(),
                                                        persistentRoot, ContentSettings::EncryptOffset);
  if (auto* u = handle.get()) u->recompressHandler.reset();
  if (recompress->isHaveError) {
    std::string text = RecompressFailedTip;
    text.replace(text.find("{0}"), 3, recompress->errorMsg);
    ShowQuitAlert(text);
    co_return;
  }
  Assets::Plugins::Code::FileUtils::WriteFile(tag, std::string_view("sucess"));
  recompress->Dispose();
  if (readLocalVersion) readLocalVersion();
}

engine::Routine UpdateManagerRecompress::RecompressAssets(UpdateManager& updater, std::string assetName,
                                                         AssetUpdateInfo assetData, int /*curReTry*/,
                                                         std::function<void()> callback, RunHooks hooks) {
  const std::string input = updater.GetAssetLocalPath(assetName);
  std::error_code ec;
  if (!fs::exists(input, ec)) {
    if (hooks.markFailed) hooks.markFailed();
    if (callback) callback();
    co_return;
  }
  auto recompress = std::make_shared<AssetBundleRecompress>(1, 5, true);
  recompress->SignleRecompressAssetBundle(input, updater.GetAssetLocalPath(assetData.Path),
                                          engine::BuildCompression::LZ4Runtime(), AssetBundleRecompress::HighPriority);
  while (!recompress->isDone()) co_await engine::NextFrame{};
  if (recompress->isHaveError) {
    if (hooks.markFailed) hooks.markFailed();
    engine::Log::Error(input + "重压缩失败：" + recompress->errorMsg);
  } else if (hooks.recordAsset) {
    hooks.recordAsset(assetData);
  }
  recompress->Dispose();
  if (callback) callback();
}

}  // namespace VOVudu::Update
