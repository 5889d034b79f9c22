#include "engine/www.h"

#include "engine/web_request.h"

namespace engine {

WWW::WWW(std::string url) : request_(WebRequest::Get(std::move(url))) { Send(); }

WWW::WWW(std::string url, std::string postData, const Headers& headers)
    : request_(WebRequest::Post(std::move(url), std::move(postData), "application/x-www-form-urlencoded")) {
  // A Content-Type among the headers replaces the form type.
  for (const auto& [name, value] : headers) request_->SetRequestHeader(name, value);
  Send();
}

WWW::~WWW() { request_->Dispose(); }

void WWW::Send() {
  request_->limits.lowSpeedBytes = 1;
  request_->limits.lowSpeedSeconds = stallSeconds;
  request_->SendWebRequest();
}

const std::string& WWW::url() const { return request_->url(); }

bool WWW::isDone() const { return request_->isDone(); }

const std::string& WWW::bytes() const {
  static const std::string kNone;
  const auto& handler = request_->downloadHandler();
  return handler && request_->isDone() ? handler->data() : kNone;
}

std::optional<std::string> WWW::error() const {
  if (!request_->isDone() || request_->result() == WebRequest::Result::Success) return std::nullopt;
  return request_->error();
}

}  // namespace engine
