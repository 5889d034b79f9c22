#include "platform/statistics_sender.h"

#include "engine/log.h"

namespace StatisticsSender {

void Send(const std::string& url, const Form&, Done done) {
  // Until the engine's web request is available nothing can be sent: reads as a network error.
  engine::Log::Warning("no web request to post " + url);
  if (done) done(true, "");
}

}  // namespace StatisticsSender
