// qrva-devserver: the maker's servers stood in on 127.0.0.1 (init server, static content server,
// update failure report) for the demo and local runs.
#include <csignal>
#include <memory>

#include <CLI/CLI.hpp>

#include "cli.h"
#include "content/devserver/content_service.h"
#include "content/devserver/dev_server.h"
#include "content/devserver/game_service.h"
#include "content/devserver/init_service.h"

namespace {
devserver::DevServer* g_server = nullptr;
void OnSignal(int) {
  if (g_server) g_server->http().stop();
}
void Say(const std::string& line) { devserver::Say("devserver", line); }
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"qrva-devserver: init, content and failure-report servers on 127.0.0.1"};
  qrva::app::Conventions(app, "qrva-devserver");
  std::string content;
  int port = 8460;
  int versionCode = 28;
  int gamePort = 0;
  app.add_option("--content", content, "content folder (files by content path: version/VersionInfo.json, ...)")
      ->required()
      ->check(CLI::ExistingDirectory);
  app.add_option("--port", port, "port on 127.0.0.1 (0: a free one, printed in the \"listening on\" line)")
      ->check(qrva::app::Between(0, 65535));
  app.add_option("--version-code", versionCode, "the application version code the init answer gives");
  app.add_option("--game-port", gamePort, "game server port on 127.0.0.1 (0: a free one; the init answer's \"gameServer\")")
      ->check(qrva::app::Between(0, 65535));
  app.footer(
      "Serves POST / and /init (init answer), GET /cdn/AssetBundles/Android/<path> with the content addressing\n"
      "(path_MD5?attempt, path?time, path_code), POST /report (update failure reports), and a game server\n"
      "speaking the frame format (its address in the init answer's \"gameServer\"). Logs each request with the\n"
      "time of day. A port in use is refused. Exit status: 0 after a stop signal, 1 when a port cannot be\n"
      "listened on, 2 for a usage error.");
  if (int status = qrva::app::Parse(app, argc, argv); status >= 0) return status;

  devserver::DevServer server;
  auto& init = server.Add(std::make_unique<devserver::InitService>([&server] { return server.Url(""); }, "/cdn", versionCode));
  auto& game = server.Add(std::make_unique<devserver::GameService>(gamePort));
  if (!game.listening()) {
    Say("cannot listen for the game server on 127.0.0.1:" + std::to_string(gamePort) + " (in use?)");
    return 1;
  }
  init.SetData("gameServer", game.Address());
  server.Add(std::make_unique<devserver::ContentService>(content, "/cdn/AssetBundles/Android/"));
  server.Add(std::make_unique<devserver::ReportService>());
  server.http().set_logger([](const httplib::Request& req, const httplib::Response& res) {
    Say(req.method + " " + req.target + " -> " + std::to_string(res.status));
  });
  g_server = &server;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  Say("game server on " + game.Address());
  bool listening = false;
  server.Run(port, [&](int bound) {
    listening = true;
    Say("listening on 127.0.0.1:" + std::to_string(bound) + ", content " + content);
  });
  if (!listening) {
    Say("cannot listen on 127.0.0.1:" + std::to_string(port) + " (in use?)");
    return 1;
  }
  return 0;
}
