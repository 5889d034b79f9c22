// A real HTTP server on 127.0.0.1 for tests: register routes, Start() on an ephemeral port,
// and read back what was requested. Stopped (bounded) when it goes out of scope; handlers that
// hold a response back wait through WaitStopping() so that the stop never hangs.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qrva::test {

class HttpServer {
 public:
  struct Request {
    std::string method;
    std::string path;
    std::string body;
    std::multimap<std::string, std::string> headers;  // as httplib gives them (case-insensitive keys)
    std::multimap<std::string, std::string> params;   // query and form parameters
    int status = 0;
  };

  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Routes; register them before Start().
  httplib::Server& server() { return server_; }
  void Get(const std::string& pattern, httplib::Server::Handler handler);
  void Post(const std::string& pattern, httplib::Server::Handler handler);
  // A GET route answering a fixed body.
  void Serve(const std::string& path, std::string body, std::string contentType = "application/octet-stream",
             int status = 200);

  // Binds 127.0.0.1 on a free port and listens on a thread; throws when it does not come up in 5 s.
  void Start();
  // Stops listening (also done by the destructor). Handlers waiting in WaitStopping() return.
  void Stop();

  int port() const { return port_; }
  std::string Url(const std::string& path) const;

  // Every request received so far, recorded before its handler ran (its body, form parameters and
  // status once the handler has finished).
  std::vector<Request> Requests() const;
  size_t CountRequests(const std::string& path) const;

  // For handlers: waits up to `timeout` and returns true as soon as the server is stopping.
  bool WaitStopping(std::chrono::milliseconds timeout);

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable stopCv_;
  bool stopping_ = false;
  std::vector<Request> requests_;
  std::map<const httplib::Request*, size_t> open_;  // requests whose handler has not finished
};

// A port on 127.0.0.1 that refuses every connection: picked by the system and held, never
// listened on, for as long as the test program runs (the same port on every call).
int UnusedLocalPort();
// An http address on that port: a server that is never reached.
std::string RefusedUrl(const std::string& path);

}  // namespace qrva::test
