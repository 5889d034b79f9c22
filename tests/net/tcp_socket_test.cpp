#include "net/tcp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>
#include <thread>
#include <vector>

#include "support/game_server.h"

namespace {

using namespace std::chrono_literals;
using qrva::test::GameServer;
using qrva::test::LoopbackAddress;

TcpSocket::ConnectResult Connect(TcpSocket& s, uint16_t port) {
  sockaddr_in a = LoopbackAddress(port);
  return s.ConnectWithin(reinterpret_cast<sockaddr*>(&a), sizeof a, 3000);
}

TEST(TcpSocketThreaded, SendToAResetPeerFailsAndMarksTheSocketDisconnected) {
  GameServer server;
  TcpSocket s(AF_INET, 16384);
  ASSERT_EQ(Connect(s, server.port()), TcpSocket::ConnectResult::Connected);
  ASSERT_TRUE(server.WaitForClients());
  server.CloseAbortive();
  std::this_thread::sleep_for(50ms);
  const uint8_t bytes[4] = {1, 2, 3, 4};
  EXPECT_THROW(
      {
        for (int i = 0; i < 10; ++i) s.SendAll(bytes, sizeof bytes, 3000);
      },
      std::system_error);
  EXPECT_FALSE(s.Connected());
}

TEST(TcpSocketThreaded, SendThatThePeerDoesNotTakeInTimeFailsAndSendsNoMore) {
  GameServer server;
  TcpSocket s(AF_INET, 16384);
  ASSERT_EQ(Connect(s, server.port()), TcpSocket::ConnectResult::Connected);
  ASSERT_TRUE(server.WaitForClients());
  server.StopReading();
  // Far more than the loopback buffers of both ends hold.
  std::vector<uint8_t> bytes(64u << 20, 7);
  try {
    s.SendAll(bytes.data(), bytes.size(), 200);
    ADD_FAILURE() << "the send completed although the peer read nothing";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), ETIMEDOUT);
  }
  EXPECT_FALSE(s.Connected());
  try {
    s.SendAll(bytes.data(), 1, 200);
    ADD_FAILURE() << "a cut stream took more bytes";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), ENOTCONN);
  }
  server.ResumeReading();
}

TEST(TcpSocketThreaded, OrderlyPeerCloseReadsAsDisconnected) {
  GameServer server;
  TcpSocket s(AF_INET, 16384);
  ASSERT_EQ(Connect(s, server.port()), TcpSocket::ConnectResult::Connected);
  ASSERT_TRUE(server.WaitForClients());
  uint8_t buf[16];
  EXPECT_EQ(s.Receive(buf, sizeof buf), 0u);
  EXPECT_TRUE(s.Connected()) << "nothing to read is not a close";
  server.Send("ab");
  server.CloseOrderly();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(s.Receive(buf, sizeof buf), 2u);
  EXPECT_EQ(s.Receive(buf, sizeof buf), 0u);
  EXPECT_FALSE(s.Connected());
}

TEST(TcpSocketThreaded, RefusedConnectIsNotAnError) {
  TcpSocket s(AF_INET, 16384);
  EXPECT_EQ(Connect(s, GameServer::UnusedPort()), TcpSocket::ConnectResult::Refused);
  EXPECT_FALSE(s.Connected());
}

}  // namespace
