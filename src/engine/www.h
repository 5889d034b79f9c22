// The older download object: made with an address (for a POST also its body and headers), it starts
// at once and is read once isDone: text, bytes, error. Built on WebRequest, whose completion it reads
// (at the first frame boundary after the transfer ends). Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class WebRequest;

class WWW {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;

  // A GET.
  explicit WWW(std::string url);
  // A POST of the bytes, sent as a form unless the headers give a Content-Type. Headers that
  // WebRequest refuses throw before anything is sent.
  WWW(std::string url, std::string postData, const Headers& headers = {});
  WWW(const WWW&) = delete;
  WWW& operator=(const WWW&) = delete;
  // Stops a transfer still running.
  ~WWW();

  const std::string& url() const;
  bool isDone() const;
  // The body of the answer (also of one with an HTTP error status); empty until done.
  const std::string& bytes() const;
  std::string text() const { return bytes(); }
  // None while running and after a success; otherwise why the download failed.
  std::optional<std::string> error() const;

  // The object has no time-out of its own, so a server that accepts and never answers would keep
  // it running for good: a transfer that moves no byte for this many seconds fails with "Request
  // timeout". Read when the object is made.
  static inline int stallSeconds = 60;

 private:
  void Send();

  std::shared_ptr<WebRequest> request_;
};

}  // namespace engine
