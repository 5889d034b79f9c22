#include "content/devserver/dev_server.h"

#include <chrono>

namespace devserver {

DevServer::DevServer() {
  server_.set_keep_alive_timeout(2);
  server_.set_read_timeout(5, 0);
  server_.set_write_timeout(5, 0);
}

DevServer::~DevServer() { Stop(); }

bool DevServer::Bind(int port) {
  for (auto& s : services_) s->Mount(server_);
  if (port == 0) {
    port_ = server_.bind_to_any_port("127.0.0.1");
    return port_ > 0;
  }
  if (!server_.bind_to_port("127.0.0.1", port)) return false;
  port_ = port;
  return true;
}

bool DevServer::Start(int port) {
  if (!Bind(port)) return false;
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_.is_running()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool DevServer::Run(int port) {
  if (!Bind(port)) return false;
  return server_.listen_after_bind();
}

void DevServer::Stop() {
  for (auto& s : services_) s->Stopping();
  if (thread_.joinable()) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_.stop();
    thread_.join();
  } else {
    server_.stop();
  }
}

}  // namespace devserver
