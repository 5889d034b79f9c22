#include "content/load_file_android_java_bridge.h"

#include <filesystem>

#include "content/asset_bundle_recompress.h"
#include "content/asset_load_manager_plugins.h"
#include "content/content_settings.h"
#include "content/file_utils.h"
#include "device/java_bridge.h"
#include "device/load_file_plugin.h"

std::optional<std::vector<uint8_t>> LoadFileAndroidJavaBridge::SyncLoadStreamingAssestFile(const std::string& name,
                                                                                          const std::string& assetName) {
  device::LoadFilePlugin::EnsureRegistered();
  device::AndroidJavaClass plugin(device::LoadFilePlugin::ClassName);
  device::JavaValue answer = plugin.CallStatic<device::JavaValue>("LoadAB", name);
  if (answer.IsNull() || answer.AsBytes().empty()) return std::nullopt;
  std::optional<std::vector<uint8_t>> bytes = answer.AsBytes();
  DecryptBytes(*bytes, VOVudu::Update::ContentSettings::EncryptOffset);
  WriteFile(assetName, *bytes);
  return bytes;
}

void LoadFileAndroidJavaBridge::DecryptBytes(std::vector<uint8_t>& datas, uint8_t op) { DecryptBytes(datas.data(), datas.size(), op); }

void LoadFileAndroidJavaBridge::DecryptBytes(uint8_t* datas, size_t size, uint8_t op) {
  if (op == 0) return;
  for (size_t i = 0; i < size; ++i) datas[i] = static_cast<uint8_t>(datas[i] - op);
}

void LoadFileAndroidJavaBridge::WriteFile(const std::string& assetName, const std::vector<uint8_t>& contentBytes) {
  if (assetName.empty() || !VOVudu::Update::AssetBundleRecompress::IsUnRecompressFile(assetName)) return;
  const std::string target = VOVudu::Update::AssetLoadManagerPlugins::DownloadAssetPath() + assetName;
  std::error_code ec;
  if (std::filesystem::exists(target, ec)) return;
  Assets::Plugins::Code::FileUtils::WriteFile(target, std::span<const uint8_t>(contentBytes));
}
