#include "content/devserver/dev_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace devserver {

void Say(const std::string& who, const std::string& line) {
  static std::mutex mutex;
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  localtime_r(&secs, &tm);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d ", tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  const std::string text = stamp + who + ": " + line + "\n";
  std::lock_guard lock(mutex);
  for (size_t done = 0; done < text.size();) {
    // A write may take only part of the line; the lock is kept until the rest is out, or another
    // thread's line could land in the middle.
    const ssize_t n = ::write(2, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

DevServer::DevServer() {
  // The address may be reused after a close (TIME_WAIT), but a port another listener holds is
  // refused: two servers must never split one port's requests between them.
  server_.set_socket_options([](int sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
    for (auto& s : services_) s->Received(req);
    // Unhandled lets httplib go on to the routes; Handled would end the request here without them.
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server_.set_keep_alive_timeout(2);
  server_.set_read_timeout(5, 0);
  server_.set_write_timeout(5, 0);
}

DevServer::~DevServer() { Stop(); }

bool DevServer::Bind(int port) {
  if (port < 0 || port > 65535) return false;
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

bool DevServer::Run(int port, const std::function<void(int)>& bound) {
  if (!Bind(port)) return false;
  if (bound) bound(port_);
  return server_.listen_after_bind();
}

void DevServer::Stop() {
  for (auto& s : services_) s->Stopping();
  if (thread_.joinable()) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // httplib ignores stop() while the server is not yet running. A Stop right after the thread
    // began would be lost and join() could wait for ever, so the listener first gets up to 5 s to
    // come up.
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_.stop();
    thread_.join();
  } else {
    server_.stop();
  }
}

}  // namespace devserver
