// The static content server of the dev server: serves a content folder (files by content path, as
// qrva-pack writes them) under a URL prefix with the content addressing: path + "_" + MD5 +
// "?" + attempt for content files, path + "?" + anything for the version record and the asset
// list, path + "_" + MD5 or version code for pack lists. It records every request as it arrives and
// can be told to fail a path with any Fault.
// Handlers run on the listener's threads; the switches and records are behind one lock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "content/devserver/dev_server.h"

namespace devserver {

// A fault an answer can be given in place of the normal one.
struct Fault {
  // Status: that status code. WrongBytes: the last byte changed. Stall: hold the answer (nothing
  // is sent) for stallSeconds, then 503. Drop: the status line and headers, then the connection
  // closes. DropMidBody: half the body, then the connection closes. Trickle: the whole body, one
  // byte every trickleMs. Oversize: the body followed by extraBytes more (the length says so).
  // Refuse: the connection is closed at once with nothing sent, as a server that refuses the path.
  enum class Kind { Status, WrongBytes, Stall, Drop, DropMidBody, Trickle, Oversize, Refuse };
  Kind kind = Kind::Status;
  int status = 404;
  // Requests that fail before the path is served normally again; -1 for every request.
  int times = -1;
  // How long a stall holds the answer back (it also ends when the server stops).
  double stallSeconds = 30;
  int trickleMs = 5000;
  uint64_t extraBytes = 64u << 20;
};

// The faults of one service by key (a content path, or "" for a service with one answer), and the
// faulty answers themselves. Every wait ends when the server stops. Listener threads; one lock.
class FaultSwitch {
 public:
  FaultSwitch();
  void Set(const std::string& key, Fault fault);
  void Clear();
  // The fault the next answer for key takes (counted down), if any.
  std::optional<Fault> Take(const std::string& key);
  // Answers req with bytes under the fault; the status to record (-1 when the connection is dropped).
  int Answer(const Fault& fault, const httplib::Request& req, std::string bytes, const std::string& contentType,
             httplib::Response& res);
  void Stopping();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

class ContentService : public Service {
 public:
  using Fault = devserver::Fault;
  struct Request {
    std::string target;  // the path and query as asked
    std::string path;    // the content path it named ("" when none)
    int status = 0;  // 0 while the answer is being made; -1 for a dropped connection
  };

  // root: the content folder; prefix: the URL path it is served under ("/cdn/AssetBundles/Android/").
  ContentService(std::string root, std::string prefix);

  void Mount(httplib::Server& server) override;
  // Records a request for the content prefix before it is answered.
  void Received(const httplib::Request& req) override;
  void Stopping() override;

  void SetFault(const std::string& contentPath, Fault fault);
  void ClearFaults();
  // Each answer waits this long first (so tests can watch downloads overlap).
  void SetResponseDelay(int milliseconds);

  std::vector<Request> Requests() const;
  size_t CountRequests(const std::string& contentPath) const;
  // The most requests that were being answered at the same time.
  int MaxInFlight() const;
  void ClearRequests();

 private:
  void Handle(const httplib::Request& req, httplib::Response& res);
  // The content path an address names, or "" (with the file's MD5 checked when the address has one).
  std::string Resolve(const std::string& urlPath);
  // The file's MD5, computed again whenever its size or time stamp changed (a repack).
  std::string Md5Of(const std::string& contentPath);

  std::string root_;
  std::string prefix_;
  mutable std::mutex mutex_;
  std::condition_variable stopCv_;
  bool stopping_ = false;
  FaultSwitch faults_;
  struct Md5Entry {
    uintmax_t size = 0;
    std::filesystem::file_time_type time;
    std::string md5;
  };
  std::map<std::string, Md5Entry> md5Cache_;
  std::vector<Request> requests_;  // recorded when a request arrives, its status when answered
  uint64_t clears_ = 0;            // ClearRequests calls, so a late answer leaves a new record alone
  int delayMs_ = 0;
  int inFlight_ = 0;
  int maxInFlight_ = 0;
};

}  // namespace devserver
