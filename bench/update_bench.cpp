// The start-up update of 2,000 files (200 MB) from a loopback dev server, beside the curl command
// fetching the same files three at a time in the same run; the same update on a device that already
// holds 48,000 other files (a 50,000-entry local list, written every ten files), with the longest
// main-thread frame of the run; and the comparison of two 50,000-entry asset lists.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "content/content_settings.h"
#include "content/devserver/content_service.h"
#include "content/devserver/dev_server.h"
#include "content/md5_hex.h"
#include "content/update_manager.h"
#include "core/game_setting.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/player.h"
#include "engine/prefs.h"

namespace {

namespace fs = std::filesystem;
using VOVudu::Update::AssetInfoTable;
using VOVudu::Update::UpdateManager;

constexpr int kFiles = 2000;
constexpr size_t kFileSize = 100000;  // 2,000 files of 100,000 bytes: 200 MB

struct Content {
  fs::path root;
  std::unique_ptr<devserver::DevServer> server;
  std::vector<std::string> urls;  // the updater's addresses of the files (attempt 0)
  AssetInfoTable table;           // the server list

  Content() {
    root = fs::temp_directory_path() / ("qrva-update-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    std::string bytes(kFileSize, '\0');
    uint32_t x = 7;
    for (int i = 0; i < kFiles; ++i) {
      for (auto& c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
      }
      const std::string path = "bundles/b" + std::to_string(i / 100) + "/f" + std::to_string(i) + ".assetbundle";
      fs::create_directories((root / path).parent_path());
      std::ofstream(root / path, std::ios::binary) << bytes;
      const std::string md5 = VOVudu::Update::Md5Hex(bytes);
      table.Add(path, std::to_string(kFileSize), md5);
      urls.push_back(path + "_" + md5 + "?0");
    }
    fs::create_directories(root / "version");
    const std::string version = VOVudu::Update::VersionInfo{"2.0.0.1", "1-15"}.Serialize();
    std::ofstream(root / "version/VersionInfo.json", std::ios::binary) << version;
    table.Add("version/VersionInfo.json", std::to_string(version.size()), VOVudu::Update::Md5Hex(version));
    std::ofstream(root / "version/AssetInfo.json", std::ios::binary) << VOVudu::Update::SerializeAssetList(table);
    server = std::make_unique<devserver::DevServer>();
    server->Add(std::make_unique<devserver::ContentService>(root.string(), "/cdn/AssetBundles/Android/"));
    server->Start();
  }
  ~Content() {
    server->Stop();
    fs::remove_all(root);
  }
  std::string Url(const std::string& rest) const { return server->Url("/cdn/AssetBundles/Android/" + rest); }
};

Content& SharedContent() {
  static Content c;
  return c;
}

void BM_CurlThreeAtATime(benchmark::State& state) {
  auto& c = SharedContent();
  const fs::path out = c.root.string() + "-curl";
  const fs::path config = c.root.string() + "-curl.cfg";
  {
    std::ofstream cfg(config);
    for (size_t i = 0; i < c.urls.size(); ++i)
      cfg << "url = \"" << c.Url(c.urls[i]) << "\"\noutput = \"" << (out / std::to_string(i)).string() << "\"\n";
  }
  for (auto _ : state) {
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string cmd = "curl -s --no-progress-meter -f --parallel --parallel-max 3 -K " + config.string();
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("curl failed");
  }
  fs::remove_all(out);
  fs::remove(config);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFiles * kFileSize));
}

// The files the device already holds beside the update (listed, never fetched).
constexpr int kHeldFiles = 48000;

AssetInfoTable HeldFiles() {
  AssetInfoTable held;
  for (int i = 0; i < kHeldFiles; ++i) {
    const std::string path = "held/h" + std::to_string(i / 500) + "/item" + std::to_string(i) + ".assetbundle";
    held.Add(path, std::to_string(1000 + i), VOVudu::Update::Md5Hex(path));
  }
  return held;
}

// Argument 0: a fresh device. Argument 1: the device holds kHeldFiles other files, so its local
// list has 50,000 entries once the update is in. Reports the longest frame of the run.
void BM_StartupUpdate(benchmark::State& state) {
  auto& c = SharedContent();
  const bool held = state.range(0) != 0;
  const fs::path data = c.root.string() + "-data";
  const fs::path serverList = c.root / "version/AssetInfo.json";
  AssetInfoTable heldTable;
  if (held) {
    heldTable = HeldFiles();
    AssetInfoTable both = heldTable;
    for (const auto& e : c.table) both.Add(e.Path, e.Size, e.Md5);
    std::ofstream(serverList, std::ios::binary) << VOVudu::Update::SerializeAssetList(both);
  }
  if (!std::getenv("QRVA_BENCH_LOG")) engine::Log::SetSink([](engine::LogType, const std::string&) {});
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(data);
    engine::Player::Reset();
    engine::Log::SetMainThread();
    GameSetting::Reset();
    GameSetting::isFullPack = true;
    VOVudu::Update::ContentSettings::isDefaultCombineClientType = false;
    engine::Application::SetPersistentDataPath(data.string());
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    engine::Prefs::SetFilePath(data.string() + "-prefs.json");
    bool done = false;
    auto* updater = engine::GameObject::Create("Launch")->AddComponent<UpdateManager>();
    updater->ServerPath = c.server->Url("/cdn");
    updater->UpdateServerPath();
    updater->GetLocalVersionComplete = [&] {
      updater->UpdateComplete = [&] { done = true; };
      updater->CheckUpdater();
    };
    if (held) {
      const fs::path local = updater->GetAssetLocalPath("version/AssetInfo.json");
      fs::create_directories(local.parent_path());
      std::ofstream(local, std::ios::binary) << VOVudu::Update::SerializeAssetList(heldTable);
    }
    state.ResumeTiming();
    updater->PrepareResource();
    // Frames at the machine's pace, each as long as it really took, so the stall checks see real time.
    auto last = std::chrono::steady_clock::now();
    while (!done) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      const auto now = std::chrono::steady_clock::now();
      engine::Player::Step(std::chrono::duration<double>(now - last).count());
      last = now;
      longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - now).count());
    }
    state.PauseTiming();
    if (updater->isError()) state.SkipWithError("a file failed");
    engine::Player::Reset();
    state.ResumeTiming();
  }
  if (held) std::ofstream(serverList, std::ios::binary) << VOVudu::Update::SerializeAssetList(c.table);
  fs::remove_all(data);
  fs::remove(data.string() + "-prefs.json");
  engine::Log::ResetSink();
  state.counters["longest_frame_ms"] = longest * 1000;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFiles * kFileSize));
}

// Two lists of 50,000 entries, one in ten changed: the run's candidates against both tables.
void BM_CompareLists(benchmark::State& state) {
  AssetInfoTable local, server;
  std::vector<std::string> candidates;
  for (int i = 0; i < 50000; ++i) {
    const std::string path = "ui/atlas" + std::to_string(i % 300) + "/item" + std::to_string(i) + ".assetbundle";
    const std::string md5 = VOVudu::Update::Md5Hex(path);
    local.Add(path, std::to_string(1000 + i), md5);
    server.Add(path, std::to_string(1000 + i), i % 10 == 0 ? VOVudu::Update::Md5Hex(path + "v2") : md5);
    candidates.push_back(path);
  }
  for (auto _ : state) {
    auto result = UpdateManager::CompareAssetLists(candidates, local, server);
    benchmark::DoNotOptimize(result);
    if (result.updates.size() != 5000) state.SkipWithError("wrong comparison");
  }
  state.SetItemsProcessed(state.iterations() * 50000);
}

}  // namespace

BENCHMARK(BM_CurlThreeAtATime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_StartupUpdate)->ArgName("held")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_CompareLists)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
