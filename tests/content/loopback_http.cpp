#include "content/loopback_http.h"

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
