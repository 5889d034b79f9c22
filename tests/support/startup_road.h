// The start-up road under failure, against a real dev server on 127.0.0.1: a world that starts
// the updater (and the patcher beside it) as the launcher does, with the phone's side, an earlier
// start's persistent files, and the content every road test serves. Shared by the updater's road
// tests and the matrix that runs the whole road, the init request included.
#pragma once

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "content/asset_list_writer.h"
#include "content/md5_hex.h"
#include "content/patch_so_update_manager.h"
#include "device/bootstrap.h"
#include "device/java_bridge.h"
#include "device/player_activity.h"
#include "engine/package.h"
#include "platform/android_sdk_manager.h"
#include "support/engine_reset.h"
#include "support/update_world.h"

namespace qrva::test {

class StartupRoad : public UpdateWorld {
 protected:
  static constexpr const char* kVersionQuestion = "获取版本号出错，是否重新请求？";
  static constexpr const char* kListQuestion = "获取资源列表出错，是否重新请求？";
  static constexpr const char* kPatchQuestion = "网络连接失败，是否重新连接?";
  static constexpr const char* kDiskQuestion = "磁盘空间不足，请清理一些磁盘空间后重试。";
  static constexpr const char* kPatchFailed = "更新App资源失败，请检查网络和存储空间.";

  static std::string Zip(const std::map<std::string, std::string>& entries) {
    engine::PackageWriter w;
    for (const auto& [name, bytes] : entries) w.Add(name, bytes);
    TempDir tmp;
    const std::string path = (tmp / "a.zip").string();
    EXPECT_TRUE(w.Write(path));
    return TempDir::Read(path);
  }
  // Bytes that do not compress.
  static std::string Noise(size_t size, unsigned seed) {
    std::string out(size, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (auto& c : out) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      c = static_cast<char>(x);
    }
    return out;
  }

  void SetUp() override {
    UpdateWorld::SetUp();
    device::Bootstrap::Reset();
    package.Set("AssetBundles/Android/newupdateso/patchsoversion.txt", "p1");
    package.Install();
    // Time-outs that a loaded machine never reaches on a healthy answer; a row that holds an
    // answer shortens the one it needs.
    auto& b = VOVudu::Update::ContentSettings::bounds;
    b.requestTimeoutMs = 10000;
    b.listTimeoutMs = 10000;
    b.fileTimeoutMs = 10000;
    b.lowSpeedBytesPerSecond = 64;
    b.lowSpeedSeconds = 2;
  }
  void TearDown() override {
    if (HasFailure()) {
      const auto lines = Lines();
      for (size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i) std::cerr << lines[i] << "\n";
    }
    VOVudu::Update::ContentSettings::bounds = {};
    device::Bootstrap::Reset();
    device::JavaRuntime::Reset();
    UpdateWorld::TearDown();
  }

  // Twelve files (panel3 the largest), the two pack lists and the extras; version "1.0.0.2".
  void StandardContent() {
    std::vector<std::string> low, high;
    for (int i = 0; i < 12; ++i) {
      const std::string path = "ui/panel" + std::to_string(i) + ".assetbundle";
      AddContent(path, i == 3 ? Noise(8000, 3) : std::string(1000 + i * 37, static_cast<char>('a' + i)));
      (i < 8 ? low : high).push_back(path);
    }
    AddContent("version/1-15.json", nlohmann::json(low).dump());
    AddContent("version/16-39.json", nlohmann::json(high).dump());
    AddContent("luascript.assetbundle", "lua bytes");
    AddContent("AssetBundles", "manifest bytes");
    AddContent("main.assetbundle", "dll bytes");
    Publish("1.0.0.2");
  }
  // The server's patch version file (and archives); returns its text.
  std::string ServePatch(const std::string& version, const std::vector<std::pair<std::string, std::string>>& archives) {
    std::string text = version;
    for (const auto& [name, bytes] : archives) {
      content.Write("newupdateso/1.0.0/" + name, bytes);
      text += "|" + name + "," + VOVudu::Update::Md5Hex(bytes) + "," + std::to_string(bytes.size());
    }
    content.Write("newupdateso/1.0.0/patchsoversion.txt", text);
    return text;
  }
  // An earlier start's persistent state: an older version, its lists, and patch "p1".
  void SeedPersistent() {
    std::error_code ec;
    std::filesystem::remove_all(package.persistentPath(), ec);
    std::filesystem::remove(package.dir().str() + "/prefs.json", ec);
    WritePersistent("ui/panel0.assetbundle", "older panel");
    VOVudu::Update::AssetInfoTable old;
    old.Add("ui/panel0.assetbundle", "11", VOVudu::Update::Md5Hex("older panel"));
    WritePersistent("version/AssetInfo.json", VOVudu::Update::SerializeAssetList(old));
    WritePersistent("version/ServerAssetInfo.json", VOVudu::Update::SerializeAssetList(old));
    WritePersistent("version/VersionInfo.json", VOVudu::Update::VersionInfo{"1.0.0.1", "1-15;16-39"}.Serialize());
    WritePersistent("newupdateso/patchsoversion.txt", "p1");
  }
  std::map<std::string, std::string> Kept() const {
    std::map<std::string, std::string> out;
    for (const char* p : {"version/VersionInfo.json", "version/AssetInfo.json", "version/ServerAssetInfo.json",
                          "newupdateso/patchsoversion.txt"})
      out[p] = ReadPersistent(p);
    return out;
  }
  // A start with the client's roots and report address given, and the phone's side for the patcher.
  void Start(const std::string& serverPath, const std::string& reportUrl) {
    ResetEngine();
    ClearLines();
    CaptureLines();
    engine::RegisterUiTypes();
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    engine::Application::SetDataPath((package.dir() / "app.zip").string());
    engine::Application::SetPersistentDataPath(package.persistentPath());
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    engine::Prefs::SetFilePath(package.dir().str() + "/prefs.json");
    ::GameURL::data = nlohmann::ordered_json{{"loginErrolURL", reportUrl}};
    device::JavaRuntime::Reset();
    activity = device::PlayerActivity::Install(package.persistentPath());
    engine::GameObject::Create("Facade")->AddComponent<::AndroidSdkManager>();
    device::Bootstrap::Start(package.persistentPath());
    engine::GameObject::Create("Top");
    completed = false;
    updater = engine::GameObject::Create("Launch")->AddComponent<VOVudu::Update::UpdateManager>();
    updater->InitView(false, false, 0, "");
    updater->ServerPath = serverPath;
    updater->UpdateServerPath();
    updater->GetLocalVersionComplete = [this] {
      updater->UpdateComplete = [this] { completed = true; };
      updater->CheckUpdater();
    };
    updater->PrepareResource();
  }
  bool Shown(const std::string& text) const {
    for (const auto& d : Dialogs())
      if (d.message == text) return true;
    return false;
  }

  std::shared_ptr<device::PlayerActivity> activity;
};

}  // namespace qrva::test
