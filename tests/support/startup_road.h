// The start-up road under failure, against a real dev server on 127.0.0.1: a world that starts
// the updater (and the patcher beside it) as the launcher does, with the phone's side, an earlier
// start's persistent files, and the content every road test serves. Shared by the updater's road
// tests and the matrix that runs the whole road, the init request included.
#pragma once

#include <filesystem>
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
#include "platform/android_sdk_manager.h"
#include "support/update_world.h"

namespace qrva::test {

class StartupRoad : public PatchWorld {
 protected:
  static constexpr const char* kVersionQuestion = "获取版本号出错，是否重新请求？";
  static constexpr const char* kListQuestion = "获取资源列表出错，是否重新请求？";
  static constexpr const char* kPatchQuestion = "网络连接失败，是否重新连接?";
  static constexpr const char* kDiskQuestion = "磁盘空间不足，请清理一些磁盘空间后重试。";
  static constexpr const char* kPatchFailed = "更新App资源失败，请检查网络和存储空间.";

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
    PatchWorld::SetUp();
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
    VOVudu::Update::ContentSettings::bounds = {};
    PatchWorld::TearDown();
  }

  // The standard content, panel3 made the largest file, of bytes that do not compress.
  void StandardContent() {
    UpdateWorld::StandardContent();
    AddContent("ui/panel3.assetbundle", Noise(8000, 3));
    Publish("1.0.0.2");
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
    FreshEngine();
    ClientRoots(reportUrl);
    device::JavaRuntime::Reset();
    activity = device::PlayerActivity::Install(package.persistentPath());
    engine::GameObject::Create("Facade")->AddComponent<::AndroidSdkManager>();
    device::Bootstrap::Start(package.persistentPath());
    StartUpdater(serverPath);
  }
  // The same against the dev server's content and report addresses.
  void Start() { Start(server->Url("/cdn"), server->Url("/report")); }
  bool Shown(const std::string& text) const {
    for (const auto& d : Dialogs())
      if (d.message == text) return true;
    return false;
  }

  std::shared_ptr<device::PlayerActivity> activity;
};

}  // namespace qrva::test
