#include "support/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace qrva::test {

HttpServer::HttpServer() {
  // A request is recorded before its handler runs, so whatever a client saw answered is already in
  // Requests(). A form body is read after routing starts; it and the status are filled in once the
  // handler has run, still before the answer is written.
  server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
    Request r;
    r.method = req.method;
    r.path = req.path;
    r.body = req.body;
    for (auto& [k, v] : req.headers) r.headers.emplace(k, v);
    for (auto& [k, v] : req.params) r.params.emplace(k, v);
    std::lock_guard lock(mutex_);
    open_[&req] = requests_.size();
    requests_.push_back(std::move(r));
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server_.set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    auto it = open_.find(&req);
    if (it == open_.end()) return;
    Request& r = requests_[it->second];
    open_.erase(it);
    r.body = req.body;
    r.params.clear();
    for (auto& [k, v] : req.params) r.params.emplace(k, v);
    r.status = res.status;
  });
  server_.set_keep_alive_timeout(1);
}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Get(const std::string& pattern, httplib::Server::Handler handler) {
  server_.Get(pattern, std::move(handler));
}

void HttpServer::Post(const std::string& pattern, httplib::Server::Handler handler) {
  server_.Post(pattern, std::move(handler));
}

void HttpServer::Serve(const std::string& path, std::string body, std::string contentType, int status) {
  server_.Get(path, [body = std::move(body), contentType = std::move(contentType), status](
                        const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_content(body, contentType.c_str());
  });
}

void HttpServer::Start() {
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("test HTTP server: cannot bind 127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_.is_running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      Stop();
      throw std::runtime_error("test HTTP server did not start");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void HttpServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopCv_.notify_all();
  if (thread_.joinable()) {
    // stop() before the listener runs does nothing, so wait for it first (bounded).
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_.stop();
    thread_.join();
  }
}

std::string HttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<HttpServer::Request> HttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

size_t HttpServer::CountRequests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (auto& r : requests_) n += r.path == path;
  return n;
}

bool HttpServer::WaitStopping(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return stopCv_.wait_for(lock, timeout, [this] { return stopping_; });
}

int UnusedLocalPort() {
  // Bound and never listened on, and kept so for the whole test program: a connect is refused at
  // once, and no other server (of this program or another) can take the port meanwhile.
  static const int port = [] {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      ::close(fd);
      throw std::runtime_error("bind failed");
    }
    return static_cast<int>(ntohs(addr.sin_port));
  }();
  return port;
}

std::string RefusedUrl(const std::string& path) { return "http://127.0.0.1:" + std::to_string(UnusedLocalPort()) + path; }

}  // namespace qrva::test
