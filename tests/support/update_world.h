// A world for the start-up update tests: the demo package installed, the loading view's parent,
// a dev server on 127.0.0.1 serving a content folder the test fills, and an updater driven in the
// launcher's order (roots, events, PrepareResource, CheckUpdater on the local-version event).
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "content/alert_panel.h"
#include "content/asset_update_info.h"
#include "content/content_settings.h"
#include "content/devserver/content_service.h"
#include "content/devserver/dev_server.h"
#include "content/devserver/init_service.h"
#include "content/update_manager.h"
#include "content/update_panel.h"
#include "core/build_secrets.h"
#include "core/game_setting.h"
#include "core/game_url.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/player.h"
#include "engine/prefs.h"
#include "engine/ui/ui_types.h"
#include "support/log_capture.h"
#include "support/startup_package.h"
#include "support/temp_dir.h"

namespace qrva::test {

class UpdateWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A content file of the server (also listed in its asset list at Publish).
  void AddContent(const std::string& path, const std::string& bytes);
  // Writes the server's version record and asset list (every content file, the record included).
  void Publish(const std::string& versionCode, const std::string& packInfo = "1-15;16-39");
  // Twelve files (ui/panel0 to 11, the nth of 1000 + 37 n bytes), the two pack lists ("1-15" the
  // first eight) and the extras; version "1.0.0.2".
  void StandardContent();
  // A fresh world with the updater, run in the launcher's order against the dev server.
  VOVudu::Update::UpdateManager* Boot();
  // Boot's steps, for worlds that add to it: a fresh engine (a new log capture, the UI types); the
  // client's roots (Android, the package's paths and preferences, a LAN) and its report address;
  // the updater under "Top", started against serverPath.
  void FreshEngine();
  void ClientRoots(const std::string& reportUrl);
  VOVudu::Update::UpdateManager* StartUpdater(const std::string& serverPath);
  // A later start of the client: a fresh world over the same package, data and preferences.
  VOVudu::Update::UpdateManager* Restart();
  // Frames of 0.02 s (about 1 ms of wall time each) until pred holds; `seconds` of wall time fail the test.
  bool RunUntil(const std::function<bool()>& pred, int seconds = 30,
                std::source_location where = std::source_location::current());
  void Frames(int n);
  std::string Persistent(const std::string& path) const;
  std::string ReadPersistent(const std::string& path) const;
  void WritePersistent(const std::string& path, const std::string& bytes) const;
  bool Logged(const std::string& text) const;
  // From now on every log line is kept in `lines` (a fresh capture; Boot starts one).
  void CaptureLines();
  // The captured lines so far (any thread may log while a test reads them).
  std::vector<std::string> Lines() const;
  void ClearLines();
  static std::vector<VOVudu::Update::AlertPanel::Shown> Dialogs() { return VOVudu::Update::AlertPanel::OnScreen(); }

  StartupPackage package;
  TempDir content;
  std::map<std::string, std::string> files;
  std::unique_ptr<devserver::DevServer> server;
  devserver::ContentService* cdn = nullptr;
  devserver::ReportService* reports = nullptr;
  devserver::InitService* init = nullptr;
  VOVudu::Update::UpdateManager* updater = nullptr;
  bool completed = false;
  std::string serverList;

 private:
  std::optional<LogCapture> capture_;
};

// An update world whose package ships native-library patch version "p1", with the device's Java
// side reset around each test; a failed test shows the last 40 log lines on stderr.
class PatchWorld : public UpdateWorld {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The server's patch version file for version with these archives (name, bytes); returns its text.
  std::string ServePatch(const std::string& version, const std::vector<std::pair<std::string, std::string>>& archives);
  // A zip archive of these entries (name -> bytes).
  static std::string Zip(const std::map<std::string, std::string>& entries);
};

}  // namespace qrva::test
