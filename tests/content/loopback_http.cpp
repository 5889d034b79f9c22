#include "content/loopback_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace qrva::test {

LoopbackHttp::LoopbackHttp() {
  server_.Get(R"(/files/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    auto it = files_.find(req.matches[1]);
    if (it == files_.end()) {
      res.status = 404;
      return;
    }
    res.set_content(it->second, "application/octet-stream");
  });
  server_.Get(R"(/chunked/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
    std::string body;
    {
      std::lock_guard lock(mutex_);
      auto it = files_.find(req.matches[1]);
      if (it == files_.end()) {
        res.status = 404;
        return;
      }
      body = it->second;
    }
    res.set_chunked_content_provider("application/octet-stream",
                                     [body](size_t offset, httplib::DataSink& sink) {
                                       if (offset < body.size()) {
                                         sink.write(body.data() + offset, std::min<size_t>(body.size() - offset, 4096));
                                       } else {
                                         sink.done();
                                       }
                                       return true;
                                     });
  });
  server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    res.status = std::stoi(req.matches[1]);
    res.set_content("status", "text/plain");
  });
  server_.Get(R"(/held/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
    std::string body;
    {
      std::lock_guard lock(mutex_);
      body = files_.at(req.matches[1]);
    }
    res.set_content_provider(body.size(), "application/octet-stream",
                             [this, body](size_t offset, size_t length, httplib::DataSink& sink) {
                               if (offset >= body.size() / 2) {
                                 std::unique_lock lock(mutex_);
                                 released_cv_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; });
                               }
                               size_t n = std::min<size_t>(length, 16384);
                               if (offset < body.size() / 2) n = std::min(n, body.size() / 2 - offset);
                               return sink.write(body.data() + offset, n);
                             });
  });
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("loopback server: no port");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackHttp::~LoopbackHttp() {
  Release();
  server_.stop();
  thread_.join();
}

void LoopbackHttp::Put(const std::string& name, std::string bytes) {
  std::lock_guard lock(mutex_);
  files_[name] = std::move(bytes);
}

void LoopbackHttp::Release() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  released_cv_.notify_all();
}

std::string LoopbackHttp::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int FreeLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw std::runtime_error("no free loopback port");
  }
  ::close(fd);
  return ntohs(addr.sin_port);
}

std::string PatternBytes(std::size_t size, unsigned seed) {
  std::string s(size, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (auto& c : s) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

}  // namespace qrva::test
