// qrva-client killed (SIGKILL) at random points of a 300-file start-up update, against qrva-devserver
// on 127.0.0.1: after every kill the lists and the version record on disk are readable and name
// only whole files, and the next start completes with every file matching the server's MD5.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <regex>

#include <nlohmann/json.hpp>

#include "engine/md5.h"
#include "support/program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qrva::test::BackgroundProgram;
using qrva::test::RunProgram;
using qrva::test::TempDir;

constexpr int kFiles = 300;
constexpr int kKills = 20;
constexpr int kMainQuits = 7;  // the test game quits with this status once Main has run

std::string Md5(const std::string& bytes) { return engine::Md5::Hex(bytes.data(), bytes.size()); }

class ClientKilledThreaded : public ::testing::Test {
 protected:
  void Pack(std::vector<std::string> args) {
    args.insert(args.begin(), "qrva-pack");
    auto r = RunProgram(args);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
  }
  static std::string Source(const std::string& rel) { return std::string(QRVA_SOURCE_DIR) + "/" + rel; }

  // The content: a game that quits once Main has run, and kFiles files of the first pack list.
  void MakeContent(std::mt19937& rng) {
    const fs::path c = dir / "content";
    fs::create_directories(dir / "lua");
    // It quits in its first frame after Main, once the client runs (so the client shuts down whole).
    std::ofstream(dir / "lua/Main.lua") << "function Main()\n  UpdateBeat:Add(function() Application.Quit(" << kMainQuits
                                       << ") end)\nend\n";
    Pack({"lua", (dir / "lua").string(), "-o", (c / "luascript.assetbundle").string()});
    std::uniform_int_distribution<int> size(500, 6000);
    for (int i = 0; i < kFiles; ++i) {
      std::string bytes(static_cast<size_t>(size(rng)), '\0');
      for (auto& b : bytes) b = static_cast<char>(rng());
      const std::string path = "bundles/k" + std::to_string(i) + ".assetbundle";
      fs::create_directories((c / path).parent_path());
      std::ofstream(c / path, std::ios::binary) << bytes;
      md5s[path] = Md5(bytes);
    }
    Pack({"manifest", "luascript.assetbundle", "-o", (c / "AssetBundles").string()});
    fs::copy_file(c / "luascript.assetbundle", c / "main.assetbundle");
    Pack({"packlist", c.string(), "--rule", "1-15=bundles/", "--rule", "16-39=", "-o", (c / "version").string()});
    Pack({"version", "--code", "1.0.0.1", "--packs", "1-15;16-39", "-o", (c / "version/VersionInfo.json").string()});
    Pack({"assetlist", c.string(), "-o", (c / "version/AssetInfo.json").string()});
  }
  int Serve() {
    server = std::make_unique<BackgroundProgram>(
        std::vector<std::string>{"qrva-devserver", "--content", (dir / "content").string(), "--port", "0"});
    std::string line;
    EXPECT_TRUE(server->WaitForLine("listening on", &line)) << server->err();
    server->DiscardOutput();  // a line per request: thousands in this test
    return qrva::test::ListeningPort(line);
  }
  // The demo package with its init address on port.
  std::string Package(int port) {
    const fs::path root = dir / "pkg";
    fs::copy(Source("demo/package"), root, fs::copy_options::recursive);
    const fs::path config = root / "assets/config.txt";
    std::string text = TempDir::Read(config);
    text = std::regex_replace(text, std::regex("127\\.0\\.0\\.1:8460"), "127.0.0.1:" + std::to_string(port));
    std::ofstream(config, std::ios::binary) << text;
    const std::string zip = (dir / "app.zip").string();
    Pack({"package", root.string(), "-o", zip});
    return zip;
  }
  std::vector<std::string> ClientArgs(const std::string& package) const {
    return {"qrva-client", "--package", package, "--data", data.string(), "--dialog", "ok", "--dt", "0.00001"};
  }

  // The content files in the data folder under their content paths.
  std::map<std::string, fs::path> Installed() const {
    std::map<std::string, fs::path> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (it->path().parent_path().filename() != "bundles" || name.rfind('k', 0) != 0 ||
          name.size() < 12 || name.compare(name.size() - 12, 12, ".assetbundle") != 0)
        continue;
      out["bundles/" + name] = it->path();
    }
    return out;
  }
  // The persistent folder the client keeps its lists in ("" before it made one).
  fs::path ListFolder() const {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().filename() == "version" && it->is_directory(ec)) return it->path();
    return {};
  }

  // What a start finds after a kill: every JSON file it keeps parses, and every file the local
  // list names is whole.
  void CheckLeftOver(const std::string& when) {
    SCOPED_TRACE(when);
    std::error_code ec;
    for (fs::recursive_directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->path().extension() != ".json" || !it->is_regular_file(ec)) continue;
      const std::string text = TempDir::Read(it->path());
      EXPECT_TRUE(nlohmann::json::accept(text)) << it->path() << ": " << text.substr(0, 200);
    }
    const fs::path folder = ListFolder();
    if (folder.empty() || !fs::exists(folder / "AssetInfo.json")) return;
    const auto list = nlohmann::json::parse(TempDir::Read(folder / "AssetInfo.json"), nullptr, false);
    ASSERT_TRUE(list.is_array());
    const auto installed = Installed();
    for (const auto& entry : list) {
      const std::string path = entry.value("Path", "");
      if (!md5s.contains(path)) continue;
      auto it = installed.find(path);
      ASSERT_NE(it, installed.end()) << "the list names a file that is not there: " << path;
      EXPECT_EQ(Md5(TempDir::Read(it->second)), entry.value("Md5", "")) << path;
    }
  }

  TempDir dir;
  fs::path data = dir / "data";
  std::map<std::string, std::string> md5s;
  std::unique_ptr<BackgroundProgram> server;
};

TEST_F(ClientKilledThreaded, EveryStartAfterAKillMidUpdateCompletesWithWholeFiles) {
  const char* given = std::getenv("QRVA_KILL_SEED");
  const unsigned seed = given ? static_cast<unsigned>(std::stoul(given)) : std::random_device{}();
  std::cout << "kill points seeded with " << seed << " (QRVA_KILL_SEED=" << seed << " repeats the run)" << std::endl;
  std::mt19937 rng(seed);
  MakeContent(rng);
  const std::string package = Package(Serve());
  std::uniform_int_distribution<int> point(0, kFiles);
  int kills = 0;
  for (int trial = 0; kills < kKills && trial < 2 * kKills; ++trial) {
    const int at = point(rng);
    SCOPED_TRACE("trial " + std::to_string(trial) + ": killed at " + std::to_string(at) + " files");
    fs::remove_all(data);
    {
      BackgroundProgram client(ClientArgs(package));
      ASSERT_TRUE(client.started());
      // Waits for the kill point: that many files in place (the run may also end first).
      ASSERT_TRUE(client.WaitUntil([&] { return static_cast<int>(Installed().size()) >= at; }, 60s) ||
                  Installed().size() == static_cast<size_t>(kFiles))
          << client.err().substr(client.err().size() > 4000 ? client.err().size() - 4000 : 0);
      kills += client.Kill();
    }
    CheckLeftOver("after the kill");
    if (HasFailure()) break;

    auto run = RunProgram(ClientArgs(package), qrva::test::Within(60s));
    ASSERT_EQ(run.status, kMainQuits) << run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);
    const auto installed = Installed();
    ASSERT_EQ(installed.size(), md5s.size());
    for (const auto& [path, md5] : md5s) EXPECT_EQ(Md5(TempDir::Read(installed.at(path))), md5) << path;
    const fs::path folder = ListFolder();
    EXPECT_EQ(TempDir::Read(folder / "VersionInfo.json"), TempDir::Read(dir / "content/version/VersionInfo.json"));
    CheckLeftOver("after the next start");
    if (HasFailure()) break;
  }
  EXPECT_EQ(kills, kKills);
}

}  // namespace
