// The init server of the dev server: answers the client's signed init request (a form POST) with
// the JSON answer start-up reads: code "200" and the addresses (login, content, failure report)
// and the server's version code. Records the forms it was sent. Listener threads; one lock.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "content/devserver/content_service.h"
#include "content/devserver/dev_server.h"

namespace devserver {

class InitService : public Service {
 public:
  // base: the server's own address ("http://127.0.0.1:port"), asked when an answer is built.
  InitService(std::function<std::string()> base, std::string contentPath = "/cdn", int versionCode = 28);

  void Mount(httplib::Server& server) override;
  void Stopping() override { faults_.Stopping(); }
  // Answers the init request with the fault (the request is still recorded).
  void SetFault(Fault fault) { faults_.Set("", fault); }
  void ClearFaults() { faults_.Clear(); }

  // The init answer's "data" object.
  std::string Data() const;
  // An extra text field of the "data" object (the demo's game-server address).
  void SetData(const std::string& key, const std::string& value);
  std::vector<std::multimap<std::string, std::string>> Forms() const;

 private:
  std::function<std::string()> base_;
  std::string contentPath_;
  int versionCode_;
  mutable std::mutex mutex_;
  std::vector<std::multimap<std::string, std::string>> forms_;
  std::vector<std::pair<std::string, std::string>> extra_;
  FaultSwitch faults_;
};

// The update failure report endpoint ("/report"): records each posted form and answers "ok".
class ReportService : public Service {
 public:
  struct Report {
    std::vector<std::pair<std::string, std::string>> fields;  // in the order they were sent
    double receivedAt = 0;                                     // seconds on the steady clock
  };
  void Mount(httplib::Server& server) override;
  void Stopping() override { faults_.Stopping(); }
  // Answers each report with the fault (the report is still recorded).
  void SetFault(Fault fault) { faults_.Set("", fault); }
  void ClearFaults() { faults_.Clear(); }
  std::vector<Report> Reports() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Report> reports_;
  FaultSwitch faults_;
};

}  // namespace devserver
