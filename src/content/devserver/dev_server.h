// The local stand-in for the maker's servers, on 127.0.0.1: one HTTP listener that services mount
// their routes on (the init server, the static content server, the failure-report endpoint; a
// game-server service can sit beside them as a class of its own). Used by qrva-devserver, the demo
// and the integration tests, in-process. The listener runs on a thread of its own; the services'
// records are read under their own locks from any thread.
#pragma once

#include <httplib.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace devserver {

// A service mounts its routes before the listener starts.
class Service {
 public:
  virtual ~Service() = default;
  virtual void Mount(httplib::Server& server) = 0;
  // A request has arrived, before any handler runs (records kept here are complete before the
  // answer goes out).
  virtual void Received(const httplib::Request&) {}
  // The listener is about to stop: end anything held back.
  virtual void Stopping() {}
};

class DevServer {
 public:
  DevServer();
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Adds a service (before Start); the server keeps it.
  template <class T>
  T& Add(std::unique_ptr<T> service) {
    T& ref = *service;
    services_.push_back(std::move(service));
    return ref;
  }

  // Binds 127.0.0.1 (port 0: a free one) and listens on a thread; false when it cannot bind.
  bool Start(int port = 0);
  // Binds 127.0.0.1 (port 0: a free one), calls `bound` with the port it got, then listens on the
  // calling thread until Stop (the program's main). False when it cannot bind: a port in use is
  // refused, never shared.
  bool Run(int port, const std::function<void(int port)>& bound = {});
  void Stop();

  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  httplib::Server& http() { return server_; }

 private:
  bool Bind(int port);

  httplib::Server server_;
  std::vector<std::unique_ptr<Service>> services_;
  std::thread thread_;
  int port_ = 0;
};

// Writes one line to standard error, whole (one write under a lock, so lines from the listener's
// threads never interleave), as "HH:MM:SS.mmm <who>: <line>" with the local time of day.
void Say(const std::string& who, const std::string& line);

}  // namespace devserver
