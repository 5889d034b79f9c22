// qrva-devserver: the maker's servers stood in on 127.0.0.1 (init server, static content server,
// update failure report) for the demo and local runs.
#include <csignal>
#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "content/devserver/content_service.h"
#include "content/devserver/dev_server.h"
#include "content/devserver/game_service.h"
#include "content/devserver/init_service.h"

namespace {
devserver::DevServer* g_server = nullptr;
void OnSignal(int) {
  if (g_server) g_server->http().stop();
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"qrva-devserver: init, content and failure-report servers on 127.0.0.1"};
  std::string content;
  int port = 8460;
  int versionCode = 28;
  int gamePort = 0;
  app.add_option("--content", content, "content folder (files by content path: version/VersionInfo.json, ...)")->required();
  app.add_option("--port", port, "port on 127.0.0.1 (0: a free one)");
  app.add_option("--version-code", versionCode, "the application version code the init answer gives");
  app.add_option("--game-port", gamePort, "game server port on 127.0.0.1 (0: a free one; the init answer's \"gameServer\")");
  app.footer(
      "Serves POST / and /init (init answer), GET /cdn/AssetBundles/Android/<path> with the content addressing\n"
      "(path_MD5?attempt, path?time, path_code), POST /report (update failure reports), and a game server\n"
      "speaking the frame format (its address in the init answer's \"gameServer\"). Logs each request.");
  CLI11_PARSE(app, argc, argv);

  devserver::DevServer server;
  auto& init = server.Add(std::make_unique<devserver::InitService>([&server] { return server.Url(""); }, "/cdn", versionCode));
  auto& game = server.Add(std::make_unique<devserver::GameService>(gamePort));
  if (!game.listening()) {
    std::cerr << "devserver: cannot listen for the game server on 127.0.0.1:" << gamePort << "\n";
    return 1;
  }
  init.SetData("gameServer", game.Address());
  server.Add(std::make_unique<devserver::ContentService>(content, "/cdn/AssetBundles/Android/"));
  server.Add(std::make_unique<devserver::ReportService>());
  server.http().set_logger([](const httplib::Request& req, const httplib::Response& res) {
    std::cerr << "devserver: " << req.method << " " << req.target << " -> " << res.status << "\n";
  });
  g_server = &server;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::cerr << "devserver: game server on " << game.Address() << "\n";
  std::cerr << "devserver: listening on 127.0.0.1:" << port << ", content " << content << "\n";
  if (!server.Run(port)) {
    std::cerr << "devserver: cannot listen on 127.0.0.1:" << port << "\n";
    return 1;
  }
  return 0;
}
