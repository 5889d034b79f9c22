// The download tests' routes on the shared loopback server: fixed files (with a content length),
// chunked files, error statuses, files whose body stops half-way until the test releases it, and
// files whose connection is dropped half-way. RawHttpAnswer serves answers no HTTP library sends.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/http_server.h"
#include "support/temp_dir.h"

namespace qrva::test {

class LoopbackHttp {
 public:
  LoopbackHttp();
  ~LoopbackHttp();

  // GET /files/<name> answers with these bytes and their length; /chunked/<name> the same bytes
  // without a length; /status/<code> that status; /held/<name> sends the first half of the
  // bytes, then waits until Release() (or a few seconds) before the rest; /dropped/<name>
  // announces the whole length, sends the first half and closes the connection.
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

// A server on 127.0.0.1 that reads each request's head, answers it with fixed bytes (a status line
// alone, headers cut short) and closes the connection.
class RawHttpAnswer {
 public:
  explicit RawHttpAnswer(std::string answer);
  ~RawHttpAnswer();
  RawHttpAnswer(const RawHttpAnswer&) = delete;
  RawHttpAnswer& operator=(const RawHttpAnswer&) = delete;

  std::string Url(const std::string& path) const;

 private:
  void Serve();

  std::string answer_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Downloads that never end with the whole body in their file, each with the file it was to be
// saved to in dir: a status line alone, headers cut short, a body dropped half-way, and a file
// whose temporary (the save path with tempSuffix) cannot be opened. Puts "big.bin" on http.
class IncompleteTransfers {
 public:
  IncompleteTransfers(LoopbackHttp& http, const TempDir& dir, const std::string& tempSuffix);

  struct Row {
    std::string url;
    std::string save;
  };
  std::vector<Row> rows;

 private:
  RawHttpAnswer statusOnly_{"HTTP/1.1 200 OK\r\n"};
  RawHttpAnswer cutHeaders_{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n"};
};

// Large bytes that are not all alike.
std::string PatternBytes(std::size_t size, unsigned seed = 1);

}  // namespace qrva::test
