/*
 * Gets a text of the form host&&family from GetIPv6 and splits it into an address and a family,
 * falling back to the given host over IPv4.
 */
#include "net/ipv6_support_midleware.h"

#include <exception>

#include "core/debuger.h"

std::string IPv6SupportMidleware::GetIPv6(const std::string& host, const std::string& /*port*/) {
  return host + "&&ipv4";
}

std::pair<std::string, AddressFamily> IPv6SupportMidleware::getIPType(const std::string& serverIp,
                                                                      const std::string& serverPorts) {
  std::pair<std::string, AddressFamily> answer{serverIp, AddressFamily::InterNetwork};
  try {
    std::string text = GetIPv6(serverIp, serverPorts);
    auto sep = text.find("&&");
    if (sep != std::string::npos && text.substr(sep + 2) == "ipv6")
      answer = {text.substr(0, sep), AddressFamily::InterNetworkV6};
  } catch (const std::exception& e) {
    Debuger::Log(std::string("GetIPv6 error:") + e.what());
  }
  return answer;
}
