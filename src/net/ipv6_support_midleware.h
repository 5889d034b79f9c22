// Chooses the address and address family to connect to a game server with. Nothing in the
// program calls it; the answer is always the host itself over IPv4.
#pragma once

#include <string>
#include <utility>

#include "net/lua_game_socket.h"

class IPv6SupportMidleware {
 public:
  // The address to connect to and its family.
  static std::pair<std::string, AddressFamily> getIPType(const std::string& serverIp, const std::string& serverPorts);
  // host + "&&" + family name; always "ipv4".
  static std::string GetIPv6(const std::string& host, const std::string& port);
};
