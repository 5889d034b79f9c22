// The dev server's game server against the client's real connection: the demo protocol in the
// frame format both ways, the close after logout, and a frame too long to accept.
#include "content/devserver/game_service.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "content/devserver/init_service.h"
#include "net/lua_game_socket.h"
#include "support/frames.h"

namespace {

using namespace std::chrono_literals;

// Joins a real client socket to a running service and collects what the two callbacks deliver, so
// that the tests can compare whole sequences of reports, commands and bodies.
class GameServiceThreaded : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(service.listening());
    // The callbacks are set before connecting because the connect report, code 0, is expected as
    // soon as connect returns.
    socket.SetCallBackFunc([this](int code, const std::string&) { reports.push_back(code); },
                           [this](int cmd, const std::shared_ptr<ByteBuffer>& body) {
                             cmds.push_back(cmd);
                             bodies.push_back(body);
                           });
    socket.connect("127.0.0.1", service.port());
  }
  // Members are destroyed in reverse order, so the vectors go before the socket; closing it here
  // comes while everything the callbacks write to still exists.
  void TearDown() override { socket.Closed(); }

  std::shared_ptr<ByteBuffer> Body() { return std::make_shared<ByteBuffer>(); }
  // Messages are handed over by updateMSG, so waiting without calling it would collect nothing.
  // The defaulted location is that of the calling test.
  bool PumpUntil(size_t messages, std::source_location where = std::source_location::current()) {
    return qrva::test::StepUntil([this] { socket.updateMSG(); }, [&] { return cmds.size() >= messages; }, 20s, 5ms,
                                 where);
  }

  devserver::GameService service;
  LuaGameSocket socket;
  std::vector<int> reports;
  std::vector<int> cmds;
  std::vector<std::shared_ptr<ByteBuffer>> bodies;
};

TEST_F(GameServiceThreaded, AnswersTheDemoProtocolAndClosesAfterLogout) {
  ASSERT_EQ(reports, std::vector<int>{0});
  auto login = Body();
  login->WriteString("demo_player");
  login->WriteString("0123456789abcdef");
  socket.SendMessage(1001, login);
  auto chat = Body();
  chat->WriteString("hello");
  socket.SendMessage(1002, chat);
  auto ping = Body();
  ping->WriteLong(42);
  socket.SendMessage(1003, ping);
  // 1500 is a command the service has no answer of its own for; it replies 2999 with the command
  // number in the body.
  socket.SendMessage(1500, Body());
  socket.SendMessage(1004, Body());
  ASSERT_TRUE(PumpUntil(5));

  EXPECT_EQ(cmds, (std::vector<int>{2001, 2002, 2003, 2999, 2004}));
  // Reads consume the body in order, so these lines must keep the order of the fields: result, id
  // 7, name, then the short 12. The name is the login name behind "Hero_".
  EXPECT_EQ(bodies[0]->ReadInt(), 0);
  EXPECT_EQ(bodies[0]->ReadInt(), 7);
  EXPECT_EQ(bodies[0]->ReadString(), "Hero_demo_player");
  EXPECT_EQ(bodies[0]->ReadShort(), 12);
  EXPECT_EQ(bodies[1]->ReadInt(), 1);
  EXPECT_EQ(bodies[1]->ReadString(), "hello");
  EXPECT_EQ(bodies[2]->ReadLong(), 42);
  EXPECT_EQ(bodies[3]->ReadShort(), 1500);
  // Received commands are recorded in order of arrival, the unknown one included.
  EXPECT_EQ(service.Commands(), (std::vector<uint16_t>{1001, 1002, 1003, 1500, 1004}));
  // The server's close after the logout answer reaches the client as a receive report.
  qrva::test::StepUntil([this] { socket.updateMSG(); }, [&] { return reports.size() >= 2; }, 20s, 5ms);
  EXPECT_EQ(reports, (std::vector<int>{0, 6}));
}

// An empty second string turns the leading result from 0 into 1, and the refusal still arrives as
// an ordinary message.
TEST_F(GameServiceThreaded, ALoginWithoutTokenIsRefused) {
  auto login = Body();
  login->WriteString("demo_player");
  login->WriteString("");
  socket.SendMessage(1001, login);
  ASSERT_TRUE(PumpUntil(1));
  EXPECT_EQ(bodies[0]->ReadInt(), 1);
}

TEST(GameServiceFrameThreaded, AnOverlongFrameClosesTheConnection) {
  devserver::GameService service;
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  timeval tv{3, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(service.port()));
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // High byte first, this is a length of 0x7FFFFFFF, or 2147483647, followed by command 0x03E9, or
  // 1001. No body follows, so the server has to decide on the header alone.
  const unsigned char header[] = {0x7F, 0xFF, 0xFF, 0xFF, 0x03, 0xE9};
  ASSERT_EQ(::send(fd, header, sizeof header, MSG_NOSIGNAL), 6);
  char buf[16];
  // Zero means an orderly close; a time-out after three seconds or a reset would give -1 and fail
  // here.
  EXPECT_EQ(::recv(fd, buf, sizeof buf, 0), 0);  // closed in order, nothing answered
  ::close(fd);
}

// Each connection is served on its own: a client that sent half a header and one that stays idle
// do not hold up a third one's ping.
TEST(GameServiceFrameThreaded, AnIdleOrHalfSentClientHoldsUpNoOther) {
  devserver::GameService service;
  // The lambda returns a descriptor, so it checks with EXPECT: the ASSERT macros return without a
  // value and compile only in void functions.
  auto connect = [&service] {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(service.port()));
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    return fd;
  };
  int idle = connect();
  int half = connect();
  // Three bytes are one short of the four-byte length, so the service cannot yet know the frame's
  // size and has to keep waiting on this connection.
  const unsigned char partial[] = {0x00, 0x00, 0x00};
  ASSERT_EQ(::send(half, partial, sizeof partial, MSG_NOSIGNAL), 3);

  LuaGameSocket socket;
  std::vector<int> cmds;
  socket.SetCallBackFunc([](int, const std::string&) {},
                         [&](int cmd, const std::shared_ptr<ByteBuffer>&) { cmds.push_back(cmd); });
  socket.connect("127.0.0.1", service.port());
  auto ping = std::make_shared<ByteBuffer>();
  ping->WriteLong(7);
  socket.SendMessage(1003, ping);
  // The ping has to be answered while both other sockets are still open; the deadline turns a
  // blocked service into a failed comparison below.
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (cmds.empty() && std::chrono::steady_clock::now() < deadline) {
    socket.updateMSG();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(cmds, std::vector<int>{2003});
  socket.Closed();
  ::close(idle);
  ::close(half);
  service.Stop();  // returns with the idle connections' threads ended
}

// Needs no running server, since Data returns the answer's text directly.
TEST(InitServiceTest, ExtraDataFieldsJoinTheAnswer) {
  devserver::InitService init([] { return std::string("http://127.0.0.1:1"); });
  init.SetData("gameServer", "127.0.0.1:4242");
  EXPECT_NE(init.Data().find(R"("gameServer":"127.0.0.1:4242")"), std::string::npos) << init.Data();
}

}  // namespace
