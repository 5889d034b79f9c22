/*
 * Answers POST requests and keeps what was sent. InitService stores the form and replies with JSON
 * holding addresses built on base_ and the version code; ReportService stores the fields of a
 * report and replies "ok". Both record under a mutex before answering, so the record is there once
 * a client has its answer, and both ask a FaultSwitch under the empty key whether to send a faulty
 * answer instead.
 */
#include "content/devserver/init_service.h"

#include <chrono>

#include <nlohmann/json.hpp>

namespace devserver {

InitService::InitService(std::function<std::string()> base, std::string contentPath, int versionCode)
    : base_(std::move(base)), contentPath_(std::move(contentPath)), versionCode_(versionCode) {}

std::string InitService::Data() const {
  // Called for every answer, so the address may become known after construction, and before the
  // lock, so it never runs while this call holds mutex_.
  const std::string base = base_ ? base_() : "";
  nlohmann::ordered_json data = {{"loginURL", base + "/login"},
                                 {"cdn", base + contentPath_},
                                 {"inNet", base + contentPath_},
                                 {"outNet_wd", base + contentPath_},
                                 {"apk", base + "/app.apk"},
                                 {"versionCode", std::to_string(versionCode_)},
                                 {"loginErrolURL", base + "/report"}};
  std::lock_guard lock(mutex_);
  // Applied last and in order, so SetData replaces a built-in value of the same key and the latest
  // call wins; new keys go at the end.
  for (const auto& [key, value] : extra_) data[key] = value;
  return data.dump();
}

void InitService::SetData(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  extra_.emplace_back(key, value);
}

void InitService::Mount(httplib::Server& server) {
  auto answer = [this](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard lock(mutex_);
      forms_.emplace_back(req.params.begin(), req.params.end());
    }
    // Parsed back so that data is a nested object, not a string.
    nlohmann::ordered_json body = {{"code", "200"}, {"data", nlohmann::ordered_json::parse(Data())}};
    if (auto fault = faults_.Take("")) faults_.Answer(*fault, req, body.dump(), "application/json", res);
    else res.set_content(body.dump(), "application/json");
  };
  server.Post("/", answer);
  server.Post("/init", answer);
}

std::vector<std::multimap<std::string, std::string>> InitService::Forms() const {
  std::lock_guard lock(mutex_);
  return forms_;
}

void ReportService::Mount(httplib::Server& server) {
  server.Post("/report", [this](const httplib::Request& req, httplib::Response& res) {
    Report r;
    r.receivedAt = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // The body keeps the order the fields were sent in; the parsed parameters do not.
    std::string_view body = req.body;
    while (!body.empty()) {
      size_t amp = body.find('&');
      std::string_view part = body.substr(0, amp);
      size_t eq = part.find('=');
      // "a=1&b=x+y&c" gives (a, 1), (b, "x y") and (c, ""); the true argument turns plus signs
      // into spaces.
      r.fields.emplace_back(httplib::detail::decode_url(std::string(part.substr(0, eq)), true),
                            eq == std::string_view::npos ? "" : httplib::detail::decode_url(std::string(part.substr(eq + 1)), true));
      if (amp == std::string_view::npos) break;
      body.remove_prefix(amp + 1);
    }
    {
      std::lock_guard lock(mutex_);
      reports_.push_back(std::move(r));
    }
    if (auto fault = faults_.Take("")) faults_.Answer(*fault, req, "ok", "text/plain", res);
    else res.set_content("ok", "text/plain");
  });
}

std::vector<ReportService::Report> ReportService::Reports() const {
  std::lock_guard lock(mutex_);
  return reports_;
}

}  // namespace devserver
