// qrva-client as a program: the demo package pointed at a real init server on 127.0.0.1.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/http_server.h"
#include "support/startup_package.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

// A status of -1 stands for a client that could not be spawned or was ended by a signal.
// WEXITSTATUS gives 0 to 255, so the two cannot be confused.
struct ClientResult {
  int status = -1;
  std::string err;
};

// Runs the client with its standard error in a file; killed after 30 s.
ClientResult RunClient(const std::vector<std::string>& args, const std::string& errPath) {
  std::vector<std::string> all = {std::string(QRVA_BINARY_DIR) + "/qrva-client"};
  all.insert(all.end(), args.begin(), args.end());
  // Holds pointers into the strings of `all`, so it is filled only once `all` has stopped growing;
  // a later insertion could move them.
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ClientResult r;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) return r;
  posix_spawn_file_actions_destroy(&fa);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  // With WNOHANG the call gives 0 while the child still runs, hence the polling. After the kill a
  // blocking waitpid collects the child and fills in the status, which then counts as a signal.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = qrva::test::TempDir::Read(errPath);
  return r;
}

std::string InitAnswer(int versionCode) {
  return nlohmann::json{{"code", "200"},
                        {"data", {{"loginURL", qrva::test::RefusedUrl("/login")}, {"cdn", qrva::test::RefusedUrl("/cdn/")},
                                  {"apk", qrva::test::RefusedUrl("/a.apk")}, {"versionCode", std::to_string(versionCode)}}}}
      .dump();
}

class ClientRunThreaded : public ::testing::Test {
 protected:
  std::string Package(int versionCode) {
    // The version is captured by value, since the handler answers requests long after Package has
    // returned.
    server.Post("/init", [versionCode](const httplib::Request&, httplib::Response& res) {
      res.set_content(InitAnswer(versionCode), "application/json");
    });
    server.Start();
    auto cfg = nlohmann::json::parse(qrva::test::TempDir::Read(std::string(QRVA_SOURCE_DIR) + "/demo/package/assets/config.txt"));
    // Both addresses of the demo config are replaced, so whichever the client picks leads to the
    // local server. This comes after Start, when the server is already listening.
    cfg["init"] = server.Url("/init");
    cfg["initIP"] = server.Url("/init");
    package.Set("config.txt", cfg.dump());
    return package.Install();
  }
  qrva::test::HttpServer server;
  qrva::test::StartupPackage package;
};

TEST_F(ClientRunThreaded, ReachesTheHandOverShowingTheLoadingView) {
  // Only the version code differs between the two tests: 28 lets the client go on to the
  // hand-over, 29 brings up the version dialog.
  std::string pkg = Package(28);
  ClientResult r = RunClient({"--package", pkg, "--data", package.persistentPath(), "--seconds", "3"},
                    (package.dir() / "err.txt").string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("检查更新中…大侠请稍等片刻喔~~"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("postURL:" + server.Url("/init")), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("TabChange"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("demo-salt-0015x"), std::string::npos);  // the salt never reaches the log
}

TEST_F(ClientRunThreaded, ScriptedCancelOfTheVersionDialogQuits) {
  std::string pkg = Package(29);
  ClientResult r = RunClient({"--package", pkg, "--data", package.persistentPath(), "--seconds", "20", "--dialog", "cancel"},
                    (package.dir() / "err.txt").string());
  // A run that reaches its time limit also exits with 0, so the status alone does not prove the
  // cancel; the dialog lines and the absent TabChange do.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("== 您的版本过低，请更新最新版本！ == [更新] [取消]"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("-> 取消"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("TabChange"), std::string::npos) << r.err;
}

}  // namespace
