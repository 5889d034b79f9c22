// The download tests' routes on the shared loopback server: fixed files (with a content length),
// chunked files, error statuses, and files whose body stops half-way until the test releases it.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

#include "support/http_server.h"

namespace qrva::test {

class LoopbackHttp {
 public:
  LoopbackHttp();
  ~LoopbackHttp();

  // GET /files/<name> answers with these bytes and their length; /chunked/<name> the same bytes
  // without a length; /status/<code> that status; /held/<name> sends the first half of the
  // bytes, then waits until Release() (or a few seconds) before the rest.
  void Put(const std::string& name, std::string bytes);
  void Release();

  std::string Url(const std::string& path) const { return server_.Url(path); }

 private:
  std::string Body(const std::string& name);

  std::mutex mutex_;
  std::condition_variable released_cv_;
  bool released_ = false;
  std::map<std::string, std::string> files_;
  HttpServer server_;  // last: stopped first, while the routes' state still exists
};

// Large bytes that are not all alike.
std::string PatternBytes(std::size_t size, unsigned seed = 1);

}  // namespace qrva::test
