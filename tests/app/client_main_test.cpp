// qrva-client as a program against qrva-devserver and content made with qrva-pack: the exit status
// says how a start ended (a package without its first scene, a data folder that cannot be
// written, a Lua start that fails, a dialog that offers only quitting, a scripted answer that
// keeps coming back or opens the new-package link), and the command-line conventions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "support/http_server.h"
#include "support/program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using qrva::test::BackgroundProgram;
using qrva::test::ProgramRun;
using qrva::test::RunProgram;

constexpr int kUnusable = 2, kStuck = 3, kRepeats = 4, kLink = 5;

class ClientProgramThreaded : public ::testing::Test {
 protected:
  // A content folder with the given Lua folder's bundle (and the demo's other content), as the
  // README's steps make it; `withVersion` false leaves the version record out.
  void MakeContent(const fs::path& lua, bool withVersion = true) {
    const std::string c = (dir / "content").string();
    Pack({"lua", lua.string(), "-o", c + "/luascript.assetbundle"});
    Pack({"bundle", Source("demo/content/ui/login.txt"), "-o", c + "/ui/login.assetbundle"});
    Pack({"manifest", "luascript.assetbundle", "ui/login.assetbundle", "-o", c + "/AssetBundles"});
    Pack({"packlist", c, "--rule", "1-15=ui/", "--rule", "16-39=", "-o", c + "/version"});
    if (withVersion) Pack({"version", "--code", "1.0.0.1", "--packs", "1-15;16-39", "-o", c + "/version/VersionInfo.json"});
    Pack({"assetlist", c, "-o", c + "/version/AssetInfo.json"});
  }
  // Starts the dev server on a free port and returns it.
  int Serve(std::vector<std::string> extra = {}) {
    std::vector<std::string> argv{"qrva-devserver", "--content", (dir / "content").string(), "--port", "0"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    server = std::make_unique<BackgroundProgram>(argv);
    std::string line;
    EXPECT_TRUE(server->WaitForLine("listening on", &line)) << server->err();
    return qrva::test::ListeningPort(line);
  }
  // The demo package with its init address on `port`; `drop` entries left out, `prefix` put in
  // front of every entry (a package zipped one folder too deep).
  std::string Package(int port, const std::vector<std::string>& drop = {}, const std::string& prefix = "") {
    const fs::path root = dir / "pkg";
    fs::remove_all(root);
    fs::create_directories(root / prefix);
    fs::copy(Source("demo/package"), root / prefix, fs::copy_options::recursive);
    const fs::path config = root / prefix / "assets/config.txt";
    std::string text = qrva::test::TempDir::Read(config);
    text = std::regex_replace(text, std::regex("127\\.0\\.0\\.1:8460"), "127.0.0.1:" + std::to_string(port));
    std::ofstream(config, std::ios::binary) << text;
    for (const auto& d : drop) fs::remove(root / prefix / d);
    const std::string zip = (dir / "app.zip").string();
    Pack({"package", root.string(), "-o", zip});
    return zip;
  }
  ProgramRun Client(const std::string& package, std::vector<std::string> extra, std::string data = "") {
    if (data.empty()) data = (dir / "data").string();
    std::vector<std::string> argv{"qrva-client", "--package", package, "--data", data, "--seconds", "40"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return RunProgram(argv, qrva::test::Within(std::chrono::seconds(90)));
  }
  void Pack(std::vector<std::string> args) {
    args.insert(args.begin(), "qrva-pack");
    auto r = RunProgram(args);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
  }
  static std::string Source(const std::string& rel) { return std::string(QRVA_SOURCE_DIR) + "/" + rel; }
  // The client's standard error with its output, for failure messages.
  static std::string Said(const ProgramRun& r) { return r.err + r.out; }

  qrva::test::TempDir dir;
  std::unique_ptr<BackgroundProgram> server;
};

TEST_F(ClientProgramThreaded, APackageOrDataFolderThatCannotBeUsedIsStatusTwo) {
  // Nothing may be asked of the init server before the start gives up.
  qrva::test::HttpServer init;
  init.Post("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
  init.Start();
  const std::string tooDeep = Package(init.port(), {}, "app");
  auto r = Client(tooDeep, {"--dialog", "ok"});
  EXPECT_EQ(r.status, kUnusable) << Said(r);
  EXPECT_NE(r.err.find("no usable first scene"), std::string::npos) << Said(r);

  const std::string good = Package(init.port());
  dir.Write("plain.txt", "not a folder");
  struct Row {
    std::string data, said;
  } rows[] = {
      // A folder even root cannot write in.
      {"/proc/1", "cannot write the data folder /proc/1: "},
      {(dir / "plain.txt/data").string(), "cannot use the data folder " + (dir / "plain.txt/data").string()},
  };
  for (const auto& row : rows) {
    auto run = Client(good, {"--dialog", "ok"}, row.data);
    EXPECT_EQ(run.status, kUnusable) << Said(run);
    EXPECT_NE(run.err.find(row.said), std::string::npos) << Said(run);
    // Log lines carry the seconds since the start.
    EXPECT_TRUE(std::regex_search(run.err, std::regex(R"((^|\n)\[ *\d+\.\d{3}\] \[Error\] cannot )"))) << Said(run);
  }
  EXPECT_EQ(init.Requests().size(), 0u);
}

TEST_F(ClientProgramThreaded, ALuaStartThatFailsIsStatusThree) {
  struct Row {
    const char* what;
    std::string main;
    bool binding;
  } rows[] = {
      {"Main raises", "function Main() error('the game cannot start') end", true},
      {"no binding layer in the bundle", "function Main() end", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(dir / "content");
    fs::remove_all(dir / "data");
    dir.Write("lua/Main.lua", row.main);
    if (row.binding) {
      MakeContent(dir / "lua");
    } else {
      // The bundle without the binding layer's scripts, as a broken build would ship it.
      MakeContent(dir / "lua");
      Pack({"lua", (dir / "lua").string(), "--no-binding", "-o", (dir / "content/luascript.assetbundle").string()});
      Pack({"assetlist", (dir / "content").string(), "-o", (dir / "content/version/AssetInfo.json").string()});
    }
    const int port = Serve();
    auto r = Client(Package(port), {"--dialog", "ok"});
    EXPECT_EQ(r.status, kStuck) << Said(r);
    EXPECT_NE(r.err.find("qrva-client: the Lua start failed"), std::string::npos) << Said(r);
    server->Stop();
  }
}

TEST_F(ClientProgramThreaded, ScriptedDialogsEndTheRunWithTheirOwnStatus) {
  dir.Write("lua/Main.lua", "function Main() end");
  struct Row {
    const char* what;
    bool withVersion;
    std::vector<std::string> serverArgs;
    std::vector<std::string> drop;
    std::vector<std::string> clientArgs;
    int status;
    std::string said;
  } rows[] = {
      {"a failure dialog that offers only quitting", true, {}, {"assets/secrets.txt"}, {"--dialog", "ok"}, kStuck,
       "start-up cannot go on: the dialog \"更新失败，请检查网络!!!\" offers only quitting"},
      {"the version question's link", true, {"--version-code", "99"}, {}, {"--dialog", "ok"}, kLink,
       "the dialog \"您的版本过低，请更新最新版本！\" opened http://127.0.0.1:"},
      {"a question that keeps coming back", false, {}, {}, {"--dialog", "ok", "--dialog-repeats", "2"}, kRepeats,
       "the dialog \"获取版本号出错，是否重新请求？\" came back after 2 answers \"确定\" in a row"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(dir / "content");
    fs::remove_all(dir / "data");
    MakeContent(dir / "lua", row.withVersion);
    const int port = Serve(row.serverArgs);
    auto r = Client(Package(port, row.drop), row.clientArgs);
    EXPECT_EQ(r.status, row.status) << Said(r);
    EXPECT_NE(r.err.find("qrva-client: " + row.said), std::string::npos) << Said(r);
    server->Stop();
  }
}

TEST_F(ClientProgramThreaded, CommandLineConventions) {
  dir.Write("app.zip", "x");
  const std::string pkg = (dir / "app.zip").string();
  struct Row {
    std::vector<std::string> args;
    int status;
    std::string said;
  } rows[] = {
      // Reported as the mistyped option, not as the missing --package.
      {{"--data", "d", "--pakage", pkg}, 2, "were not expected: " + pkg + " --pakage"},
      {{"--package", pkg}, 2, "--data is required"},
      {{"--package", pkg, "--data", "d", "--dt", "-1"}, 2, "--dt: -1 is out of range (0, or above 0 up to 60)"},
      {{"--package", pkg, "--data", "d", "--frames", "-2"}, 2, "--frames: -2 is out of range (at least -1)"},
      {{"--package", pkg, "--data", "d", "--dialog", "maybe"}, 2, "--dialog"},
      {{"--package", pkg, "--data", "d", "--max-restarts", "3"}, 2, "--max-restarts requires --restart-loop"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> argv{"qrva-client"};
    argv.insert(argv.end(), row.args.begin(), row.args.end());
    auto r = RunProgram(argv, qrva::test::Within(std::chrono::seconds(30)));
    EXPECT_EQ(r.status, row.status) << row.said << "\n" << Said(r);
    EXPECT_NE(r.err.find(row.said), std::string::npos) << Said(r);
  }
  auto version = RunProgram({"qrva-client", "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("qrva-client ", 0), 0u) << version.out;
  auto help = RunProgram({"qrva-client", "--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* shown : {"--dialog-repeats INT:1 to 100000=20", "--max-restarts INT:0 to 1000=5", "Exit status:",
                            "  75  the application asks to be restarted", "  3   start-up cannot go on"})
    EXPECT_NE(help.out.find(shown), std::string::npos) << shown << "\n" << help.out;
}

}  // namespace
