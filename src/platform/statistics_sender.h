// Sends a form POST and hands back the answer on the main thread: the seam between the statistics
// post and the engine's web request. Main thread.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace StatisticsSender {

using Form = std::vector<std::pair<std::string, std::string>>;
using Done = std::function<void(bool networkError, const std::string& text)>;

void Send(const std::string& url, const Form& form, Done done);

}  // namespace StatisticsSender
