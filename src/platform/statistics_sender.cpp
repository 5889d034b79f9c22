#include "platform/statistics_sender.h"

#include "engine/web_request.h"

namespace StatisticsSender {

void Send(const std::string& url, const Form& form, Done done) {
  engine::WebForm body;
  for (const auto& [name, value] : form) body.AddField(name, value);
  auto request = engine::WebRequest::Post(url, body);
  auto op = request->SendWebRequest();
  // The callback holds the operation (and so the request) until the answer; the operation lets
  // go of its callbacks once they have run.
  op->OnCompleted([op, done](engine::WebRequestAsyncOperation&) {
    const auto& r = op->webRequest();
    if (done) done(r->isNetworkError(), r->downloadHandler() ? r->downloadHandler()->text() : std::string());
  });
}

}  // namespace StatisticsSender
