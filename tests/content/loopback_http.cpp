#include "content/loopback_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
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
    std::string body = Body(req.matches[1]);
    res.set_chunked_content_provider("application/octet-stream", [body](size_t offset, httplib::DataSink& sink) {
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
    std::string body = Body(req.matches[1]);
    res.set_content_provider(body.size(), "application/octet-stream",
                             [this, body](size_t offset, size_t length, httplib::DataSink& sink) {
                               size_t half = body.size() / 2;
                               if (offset >= half) {
                                 std::unique_lock lock(mutex_);
                                 released_cv_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; });
                               }
                               size_t n = std::min<size_t>(length, 16384);
                               if (offset < half) n = std::min(n, half - offset);
                               return sink.write(body.data() + offset, n);
                             });
  });
  server_.Get(R"(/dropped/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
    std::string body = Body(req.matches[1]);
    res.set_content_provider(body.size(), "application/octet-stream",
                             [body](size_t offset, size_t length, httplib::DataSink& sink) {
                               const size_t half = body.size() / 2;
                               if (offset >= half) return false;  // closes the connection
                               return sink.write(body.data() + offset, std::min(length, half - offset));
                             });
  });
  server_.Start();
}

LoopbackHttp::~LoopbackHttp() {
  Release();
  server_.Stop();
}

std::string LoopbackHttp::Body(const std::string& name) {
  std::lock_guard lock(mutex_);
  auto it = files_.find(name);
  return it == files_.end() ? std::string() : it->second;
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

RawHttpAnswer::RawHttpAnswer(std::string answer) : answer_(std::move(answer)) {
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_ < 0) throw std::runtime_error("raw answer server: socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(listen_, 16) != 0 ||
      ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(listen_);
    throw std::runtime_error("raw answer server: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

RawHttpAnswer::~RawHttpAnswer() {
  stop_ = true;
  thread_.join();
  ::close(listen_);
}

std::string RawHttpAnswer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void RawHttpAnswer::Serve() {
  while (!stop_) {
    pollfd p{listen_, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) continue;
    // The request's head, read with a bound so that a silent client cannot hold the server.
    std::string head;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (head.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < until && !stop_) {
      pollfd q{c, POLLIN, 0};
      if (::poll(&q, 1, 20) <= 0) continue;
      char buf[4096];
      ssize_t n = ::recv(c, buf, sizeof(buf), 0);
      if (n <= 0) break;
      head.append(buf, static_cast<size_t>(n));
    }
    for (size_t off = 0; off < answer_.size();) {
      ssize_t n = ::send(c, answer_.data() + off, answer_.size() - off, MSG_NOSIGNAL);
      if (n <= 0) break;
      off += static_cast<size_t>(n);
    }
    ::shutdown(c, SHUT_RDWR);
    ::close(c);
  }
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

IncompleteTransfers::IncompleteTransfers(LoopbackHttp& http, const TempDir& dir, const std::string& tempSuffix) {
  http.Put("big.bin", PatternBytes(300000));
  dir.Write("blocked.bin" + tempSuffix + "/inside", "x");
  rows = {
      {statusOnly_.Url("/a.bin"), (dir / "status.bin").string()},
      {cutHeaders_.Url("/a.bin"), (dir / "cut.bin").string()},
      {http.Url("/dropped/big.bin"), (dir / "dropped.bin").string()},
      {http.Url("/files/big.bin"), (dir / "blocked.bin").string()},
  };
}

}  // namespace qrva::test
