/*
 * Checks that the host comes back unchanged and marked as IPv4, for a name and for a literal
 * address.
 */
#include "net/ipv6_support_midleware.h"

#include <gtest/gtest.h>

TEST(IPv6SupportMidleware, AlwaysAnswersTheHostOverIPv4) {
  EXPECT_EQ(IPv6SupportMidleware::GetIPv6("game.example", "9000"), "game.example&&ipv4");
  auto [address, family] = IPv6SupportMidleware::getIPType("10.1.2.3", "9000");
  EXPECT_EQ(address, "10.1.2.3");
  EXPECT_EQ(family, AddressFamily::InterNetwork);
}
