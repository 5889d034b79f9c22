/*
 * Builds the world a start-up test runs in: an installed package, a local dev server over a
 * content folder, a fresh engine and an updater. SetUp makes the package and the server; the test
 * fills the content and publishes it; Boot then resets the engine, sets the client's paths and
 * starts the updater. Its callbacks lead from the local version to the update check and on to
 * `completed`, while the test steps frames. PatchWorld adds a patch version to the package and
 * resets the device side around each test.
 */
#include "support/engine_reset.h"
#include "support/frames.h"
#include "support/update_world.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "content/md5_hex.h"
#include "device/bootstrap.h"
#include "device/java_bridge.h"
#include "engine/package.h"

namespace qrva::test {

namespace fs = std::filesystem;
using VOVudu::Update::UpdateManager;

namespace {

// The client's settings, addresses, secrets and loading-view template back to their start.
void ResetClientSettings() {
  GameSetting::Reset();
  GameURL::Reset();
  BuildSecrets::Reset();
  VOVudu::Update::UpdatePanel::ClearTemplate();
}

}  // namespace

void UpdateWorld::SetUp() {
  ResetClientSettings();
  VOVudu::Update::ContentSettings::isDefaultCombineClientType = true;
  VOVudu::Update::ContentSettings::combineClientFolder.clear();
  package.Install();
  server = std::make_unique<devserver::DevServer>();
  auto* s = server.get();
  // The server takes ownership of each service, so the plain pointers kept here are valid only
  // while `server` lives.
  cdn = &server->Add(std::make_unique<devserver::ContentService>(content.str(), "/cdn/AssetBundles/Android/"));
  reports = &server->Add(std::make_unique<devserver::ReportService>());
  init = &server->Add(std::make_unique<devserver::InitService>([s] { return s->Url(""); }));
  if (!server->Start()) throw std::runtime_error("dev server did not start");
}

void UpdateWorld::TearDown() {
  if (server) server->Stop();
  ResetEngine();
  // Dropped after the engine reset, so lines logged during the reset are still captured.
  capture_.reset();
  ResetClientSettings();
}

void UpdateWorld::AddContent(const std::string& path, const std::string& bytes) {
  files[path] = bytes;
  content.Write(path, bytes);
}

// The version record goes in first so that the list covers it. The list itself is written straight
// to the content folder and not to `files`, so it never lists itself; a repeated call rebuilds it
// from all files added so far.
void UpdateWorld::Publish(const std::string& versionCode, const std::string& packInfo) {
  AddContent("version/VersionInfo.json", VOVudu::Update::VersionInfo{versionCode, packInfo}.Serialize());
  VOVudu::Update::AssetInfoTable table;
  for (const auto& [path, bytes] : files)
    if (path != "version/AssetInfo.json")
      table.Add(path, std::to_string(bytes.size()), VOVudu::Update::Md5Hex(bytes));
  serverList = VOVudu::Update::SerializeAssetList(table);
  content.Write("version/AssetInfo.json", serverList);
}

void UpdateWorld::StandardContent() {
  std::vector<std::string> low, high;
  for (int i = 0; i < 12; ++i) {
    const std::string path = "ui/panel" + std::to_string(i) + ".assetbundle";
    AddContent(path, std::string(1000 + i * 37, static_cast<char>('a' + i)));
    (i < 8 ? low : high).push_back(path);
  }
  AddContent("version/1-15.json", nlohmann::json(low).dump());
  AddContent("version/16-39.json", nlohmann::json(high).dump());
  AddContent("luascript.assetbundle", "lua bytes");
  AddContent("AssetBundles", "manifest bytes");
  AddContent("main.assetbundle", "dll bytes");
  // Published last, so the list covers everything above: 12 panels, 2 pack lists, 3 extras and the
  // version record make 18 entries when the test added nothing else.
  Publish("1.0.0.2");
}

UpdateManager* UpdateWorld::Boot() {
  FreshEngine();
  ClientRoots(server->Url("/report"));
  return StartUpdater(server->Url("/cdn"));
}

void UpdateWorld::FreshEngine() {
  ResetEngine();
  CaptureLines();
  engine::RegisterUiTypes();
}

void UpdateWorld::ClientRoots(const std::string& reportUrl) {
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  engine::Application::SetDataPath((package.dir() / "app.zip").string());
  engine::Application::SetPersistentDataPath(package.persistentPath());
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  engine::Prefs::SetFilePath(package.dir().str() + "/prefs.json");
  GameURL::data = nlohmann::ordered_json{{"loginErrolURL", reportUrl}};
}

UpdateManager* UpdateWorld::StartUpdater(const std::string& serverPath) {
  engine::GameObject::Create("Top");
  completed = false;
  updater = engine::GameObject::Create("Launch")->AddComponent<UpdateManager>();
  updater->InitView(false, false, 0, "");
  updater->ServerPath = serverPath;
  updater->UpdateServerPath();
  // Each callback is in place before the call that can lead to it: this one before
  // PrepareResource, UpdateComplete before CheckUpdater.
  updater->GetLocalVersionComplete = [this] {
    updater->UpdateComplete = [this] { completed = true; };
    updater->CheckUpdater();
  };
  updater->PrepareResource();
  return updater;
}

void UpdateWorld::CaptureLines() {
  capture_.reset();
  capture_.emplace();
}

UpdateManager* UpdateWorld::Restart() {
  engine::Prefs::Save();
  return Boot();
}

bool UpdateWorld::RunUntil(const std::function<bool()>& pred, int seconds, std::source_location where) {
  return FramesUntil(pred, std::chrono::seconds(seconds), where);
}

// Fifty frames are one second of engine time but take only about 50 ms of sleep, which also lets
// other threads run.
void UpdateWorld::Frames(int n) {
  for (int i = 0; i < n; ++i) {
    engine::Player::Step(0.02);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::string UpdateWorld::Persistent(const std::string& path) const {
  return package.persistentPath() + "/AssetBundles/Android/" + path;
}

std::string UpdateWorld::ReadPersistent(const std::string& path) const {
  std::ifstream in(Persistent(path), std::ios::binary);
  // A marker rather than an empty text, so a test can tell a missing file from an empty one.
  if (!in) return "<missing>";
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void UpdateWorld::WritePersistent(const std::string& path, const std::string& bytes) const {
  fs::create_directories(fs::path(Persistent(path)).parent_path());
  std::ofstream(Persistent(path), std::ios::binary) << bytes;
}

std::vector<std::string> UpdateWorld::Lines() const {
  std::vector<std::string> out;
  if (capture_)
    for (const auto& l : capture_->Lines()) out.push_back(l.text);
  return out;
}

void UpdateWorld::ClearLines() {
  if (capture_) capture_->Clear();
}

bool UpdateWorld::Logged(const std::string& text) const {
  for (const auto& l : Lines())
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// The base has installed the package without the patch version file, so it is installed a second
// time with it.
void PatchWorld::SetUp() {
  UpdateWorld::SetUp();
  device::Bootstrap::Reset();
  package.Set("AssetBundles/Android/newupdateso/patchsoversion.txt", "p1");
  package.Install();
}

void PatchWorld::TearDown() {
  // The lines are read before the base TearDown drops the capture. Of 50 lines it prints from
  // index 10; with 40 or fewer it starts at 0, as the unsigned subtraction would wrap.
  if (HasFailure()) {
    const auto lines = Lines();
    for (size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i) std::cerr << lines[i] << "\n";
  }
  device::Bootstrap::Reset();
  device::JavaRuntime::Reset();
  UpdateWorld::TearDown();
}

std::string PatchWorld::ServePatch(const std::string& version,
                                   const std::vector<std::pair<std::string, std::string>>& archives) {
  std::string text = version;
  for (const auto& [name, bytes] : archives) {
    content.Write("newupdateso/1.0.0/" + name, bytes);
    text += "|" + name + "," + VOVudu::Update::Md5Hex(bytes) + "," + std::to_string(bytes.size());
  }
  content.Write("newupdateso/1.0.0/patchsoversion.txt", text);
  return text;
}

std::string PatchWorld::Zip(const std::map<std::string, std::string>& entries) {
  engine::PackageWriter w;
  for (const auto& [name, bytes] : entries) w.Add(name, bytes);
  TempDir tmp;
  const std::string path = (tmp / "a.zip").string();
  EXPECT_TRUE(w.Write(path));
  // Read into a string before `tmp` goes and takes the file with it.
  return TempDir::Read(path);
}

}  // namespace qrva::test
