// A loopback HTTP server on 127.0.0.1 for the download tests: fixed files (with a content length),
// chunked files, error statuses, and a file whose body stops half-way until the test releases it.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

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

  std::string Url(const std::string& path) const;
  int port() const { return port_; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable released_cv_;
  bool released_ = false;
  std::map<std::string, std::string> files_;
};

// A loopback port that nothing listens on (it was free a moment ago).
int FreeLoopbackPort();

// Large bytes that are not all alike.
std::string PatternBytes(std::size_t size, unsigned seed = 1);

}  // namespace qrva::test
