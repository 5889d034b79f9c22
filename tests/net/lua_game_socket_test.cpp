#include "net/lua_game_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

#include "engine/prefs.h"
#include "support/frames.h"
#include "support/game_server.h"
#include "support/temp_dir.h"
#include "net/net_test_log.h"

namespace {

using namespace std::chrono_literals;
using qrva::test::GameServer;
using Code = LuaGameSocket::ErrorCode;

struct Report {
  int code;
  std::string text;
  bool operator==(const Report&) const = default;
};

struct Msg {
  int cmd;
  bool hasBody;
  std::string body;
  bool operator==(const Msg&) const = default;
};

Report R(Code c, std::string text = "") { return {static_cast<int>(c), std::move(text)}; }

class LuaGameSocketThreaded : public testing::Test {
 protected:
  void SetUp() override {
    socket.SetCallBackFunc([this](int code, const std::string& text) { reports.push_back({code, text}); },
                           [this](int cmd, const std::shared_ptr<ByteBuffer>& body) {
                             Msg m{cmd, body != nullptr, ""};
                             if (body) m.body.assign(body->GetM_data().begin(), body->GetM_data().end());
                             msgs.push_back(m);
                             if (onMessage) onMessage(cmd, body);
                           });
  }
  void TearDown() override {
    socket.Closed();
    LuaGameSocket::_repeatMesTimes = 1;
    LuaGameSocket::MaxFrameLength = FrameSplitter::kDefaultMaxFrameLength;
    LuaGameSocket::SendTimeoutMs = 5000;
  }

  void Connect() {
    socket.connect("127.0.0.1", server.port());
    ASSERT_EQ(reports.back(), R(Code::ConnectSuccess));
    ASSERT_TRUE(server.WaitForClients());
    reports.clear();
  }

  // Pumps as the frame loop does until the condition holds or the time is up.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 20s,
                 std::source_location where = std::source_location::current()) {
    return qrva::test::StepUntil([this] { socket.updateMSG(); }, done, timeout, 5ms, where);
  }
  bool PumpUntilMessages(size_t n, std::source_location where = std::source_location::current()) {
    return PumpUntil([&] { return msgs.size() >= n; }, 20s, where);
  }
  bool PumpUntilReports(size_t n, std::source_location where = std::source_location::current()) {
    return PumpUntil([&] { return reports.size() >= n; }, 20s, where);
  }

  static std::shared_ptr<ByteBuffer> IntBody(int32_t v) {
    auto b = std::make_shared<ByteBuffer>();
    b->WriteInt(v);
    return b;
  }

  qrva::test::NetLog log;
  GameServer server;
  LuaGameSocket socket;
  std::vector<Report> reports;
  std::vector<Msg> msgs;
  std::function<void(int, const std::shared_ptr<ByteBuffer>&)> onMessage;
};

TEST_F(LuaGameSocketThreaded, SendFramesTheBodyBehindTheHeader) {
  Connect();
  socket.SendMessage(1234, IntBody(42));
  ASSERT_TRUE(server.WaitForReceived(10));
  EXPECT_EQ(server.Received(), GameServer::Hex("00 00 00 0A 04 D2 00 00 00 2A"));
  EXPECT_TRUE(reports.empty());
}

TEST_F(LuaGameSocketThreaded, SendWithoutBodySendsTheHeaderOnly) {
  Connect();
  socket.SendMessage(1234, nullptr);
  socket.SendMessage(1234, std::make_shared<ByteBuffer>());
  ASSERT_TRUE(server.WaitForReceived(12));
  EXPECT_EQ(server.Received(), GameServer::Hex("00 00 00 06 04 D2 00 00 00 06 04 D2"));
}

TEST_F(LuaGameSocketThreaded, RepeatCountSendsABodySeveralTimes) {
  LuaGameSocket::_repeatMesTimes = 3;
  Connect();
  const std::string frame = GameServer::Hex("00 00 00 0A 04 D2 00 00 00 2A");
  socket.SendMessage(1234, IntBody(42));
  ASSERT_TRUE(server.WaitForReceived(30));
  EXPECT_EQ(server.Received(), frame + frame + frame);

  socket.SendMessage(10000, IntBody(42));   // this command always goes once
  socket.SendMessage(1234, nullptr);        // and so does a header-only frame
  ASSERT_TRUE(server.WaitForReceived(46));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(server.Received().substr(30),
            GameServer::Hex("00 00 00 0A 27 10 00 00 00 2A") + GameServer::Hex("00 00 00 06 04 D2"));
}

TEST_F(LuaGameSocketThreaded, RepeatCountBelowOneSendsNothing) {
  LuaGameSocket::_repeatMesTimes = 0;
  Connect();
  socket.SendMessage(1234, IntBody(42));
  socket.SendMessage(1234, nullptr);
  ASSERT_TRUE(server.WaitForReceived(6));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(server.Received(), GameServer::Hex("00 00 00 06 04 D2"));
}

TEST_F(LuaGameSocketThreaded, SendWhenNotConnectedReportsAtOnceAndReleasesTheBody) {
  auto body = IntBody(1);
  socket.SendMessage(1234, body);
  EXPECT_EQ(reports, (std::vector<Report>{R(Code::SendMessageFailed)}));
  EXPECT_THROW(body->GetSize(), std::logic_error);
  EXPECT_FALSE(socket.isConnect());
}

TEST_F(LuaGameSocketThreaded, ConnectFailures) {
  struct Row {
    std::string ip;
    int port;
    Code code;
  };
  const Row rows[] = {
      {"127.0.0.1", GameServer::UnusedPort(), Code::ConnectFailed},
      {"localhost", server.port(), Code::ConnectException},
      {"::1", server.port(), Code::ConnectException},
      {"127.0.0.1", 70000, Code::ConnectException},
  };
  for (const Row& r : rows) {
    reports.clear();
    socket.connect(r.ip, r.port);
    ASSERT_EQ(reports.size(), 1u) << r.ip;
    EXPECT_EQ(reports[0].code, static_cast<int>(r.code)) << r.ip;
    if (r.code == Code::ConnectException) {
      EXPECT_FALSE(reports[0].text.empty()) << r.ip;
    }
    EXPECT_FALSE(socket.isConnect());
  }
  EXPECT_EQ(log.Starting("connect socket:127.0.0.1;").size(), 2u);
}

TEST_F(LuaGameSocketThreaded, ConnectThatTimesOutReportsFailureAndClosesItsSocket) {
  qrva::test::StalledListener stalled;
  auto start = std::chrono::steady_clock::now();
  socket.connect("127.0.0.1", stalled.port());
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(reports, (std::vector<Report>{R(Code::ConnectFailed)}));
  EXPECT_GE(waited, 2900ms);
  ASSERT_NE(socket.socket(), nullptr);
  EXPECT_FALSE(socket.socket()->IsOpen());
  EXPECT_EQ(log.Starting("connectCallback:False").size(), 1u);
}

TEST_F(LuaGameSocketThreaded, ConnectLogsItsSteps) {
  Connect();
  EXPECT_TRUE(socket.isConnect());
  EXPECT_EQ(socket.ip(), "127.0.0.1");
  EXPECT_EQ(socket.port(), server.port());
  for (const char* prefix : {"connect socket:127.0.0.1;", "connectStart:", "connectCallback:True", "connectSuccess:"})
    EXPECT_EQ(log.Starting(prefix).size(), 1u) << prefix;
}

TEST_F(LuaGameSocketThreaded, TwoFramesInOneReadArriveInOrder) {
  Connect();
  server.Send(GameServer::Frame(1200, "ab") + GameServer::Frame(1201, "cd"));
  ASSERT_TRUE(PumpUntilMessages(2));
  EXPECT_EQ(msgs, (std::vector<Msg>{{1200, true, "ab"}, {1201, true, "cd"}}));
}

TEST_F(LuaGameSocketThreaded, FrameSplitOverThreeReadsIsQueuedOnce) {
  Connect();
  std::string f = GameServer::Frame(1300, "0123456789");
  server.SendSplit(f, {8, 13});
  ASSERT_TRUE(PumpUntilMessages(1));
  std::this_thread::sleep_for(30ms);
  socket.updateMSG();
  EXPECT_EQ(msgs, (std::vector<Msg>{{1300, true, "0123456789"}}));
  EXPECT_EQ(log.Starting("包的长度不够：").size(), 2u);
}

TEST_F(LuaGameSocketThreaded, FrameOfLengthSevenHasNoBody) {
  Connect();
  server.Send(GameServer::Frame(1200));
  ASSERT_TRUE(PumpUntilMessages(1));
  EXPECT_EQ(msgs, (std::vector<Msg>{{1200, false, ""}}));
}

TEST_F(LuaGameSocketThreaded, CommandBelow1000IsReportedAndTheStreamGoesOn) {
  Connect();
  server.Send(GameServer::RawFrame(12, 999, "abcde") + GameServer::Frame(1000, "ok"));
  ASSERT_TRUE(PumpUntil([&] { return !msgs.empty() && !reports.empty(); }));
  EXPECT_EQ(reports, (std::vector<Report>{R(Code::ReceiveErrorCmd, "999")}));
  EXPECT_EQ(msgs, (std::vector<Msg>{{1000, true, "ok"}}));
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"cmd < 1000:999"}));
}

TEST_F(LuaGameSocketThreaded, SeveralCommandErrorsLeaveOnlyTheLastReport) {
  Connect();
  server.Send(GameServer::RawFrame(7, 998) + GameServer::RawFrame(7, 999) + GameServer::Frame(1000));
  std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(PumpUntilMessages(1));
  EXPECT_EQ(reports, (std::vector<Report>{R(Code::ReceiveErrorCmd, "999")}));
}

TEST_F(LuaGameSocketThreaded, LengthBelowSevenEndsTheReceiveThread) {
  Connect();
  server.Send(GameServer::RawFrame(5, 2000));
  ASSERT_TRUE(PumpUntilReports(1));
  EXPECT_EQ(reports[0].code, static_cast<int>(Code::ReceiveException));
  EXPECT_EQ(log.Starting("Failed to clientSocket error.").size(), 1u);
  // The thread has ended: later frames are not read.
  server.Send(GameServer::Frame(1200));
  std::this_thread::sleep_for(100ms);
  socket.updateMSG();
  EXPECT_TRUE(msgs.empty());
}

TEST_F(LuaGameSocketThreaded, FrameAboveTheMaximumEndsTheReceiveThread) {
  LuaGameSocket::MaxFrameLength = 64;
  Connect();
  server.Send(GameServer::Frame(1200, std::string(57, 'a')) + GameServer::RawFrame(65, 1200));
  ASSERT_TRUE(PumpUntilReports(1));
  EXPECT_EQ(reports[0].code, static_cast<int>(Code::ReceiveException));
  EXPECT_EQ(msgs.size(), 1u);
}

TEST_F(LuaGameSocketThreaded, OnePumpDeliversAboutATenthOfASecondOfMessages) {
  Connect();
  std::string frames;
  for (int i = 0; i < 250; ++i) frames += GameServer::Frame(1200);
  server.Send(frames);
  // 1750 bytes: once the first message is in, one pump of callbacks taking a millisecond or more
  // each stops at about a tenth of a second. A loaded machine only makes it stop sooner, so the
  // bound checked is the upper one.
  onMessage = [](int, const std::shared_ptr<ByteBuffer>&) { std::this_thread::sleep_for(1ms); };
  ASSERT_TRUE(PumpUntilMessages(1));
  const size_t first = msgs.size();
  EXPECT_LE(first, 101u);
  socket.updateMSG();
  EXPECT_LE(msgs.size() - first, 101u);
  ASSERT_TRUE(PumpUntilMessages(250));
  EXPECT_EQ(msgs.size(), 250u);
}

TEST_F(LuaGameSocketThreaded, NowBuffHoldsTheBodyOnlyDuringItsCallback) {
  Connect();
  std::shared_ptr<ByteBuffer> seen;
  onMessage = [&](int, const std::shared_ptr<ByteBuffer>& body) {
    seen = LuaGameSocket::NowBuff;
    EXPECT_EQ(seen, body);
  };
  server.Send(GameServer::Frame(1200, "x"));
  ASSERT_TRUE(PumpUntilMessages(1));
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(LuaGameSocket::NowBuff, nullptr);
}

TEST_F(LuaGameSocketThreaded, CallbackErrorLeavesThePumpWithNowBuffClearedAndTheRestQueued) {
  Connect();
  onMessage = [](int cmd, const std::shared_ptr<ByteBuffer>&) {
    if (cmd == 1201) throw std::runtime_error("script error");
  };
  server.Send(GameServer::Frame(1200, "a") + GameServer::Frame(1201, "b") + GameServer::Frame(1202, "c"));
  std::this_thread::sleep_for(100ms);
  EXPECT_THROW(socket.updateMSG(), std::runtime_error);
  EXPECT_EQ(LuaGameSocket::NowBuff, nullptr);
  EXPECT_EQ(msgs.size(), 2u);
  socket.updateMSG();
  ASSERT_EQ(msgs.size(), 3u);
  EXPECT_EQ(msgs[2].cmd, 1202);
}

TEST_F(LuaGameSocketThreaded, OrderlyServerCloseReportsReceiveFailed) {
  Connect();
  server.Send(GameServer::Frame(1200));
  server.CloseOrderly();
  ASSERT_TRUE(PumpUntilReports(1));
  EXPECT_EQ(reports, (std::vector<Report>{R(Code::ReceiveFailed)}));
  EXPECT_EQ(msgs.size(), 1u) << "bytes before the close are still delivered";
  EXPECT_FALSE(socket.isConnect());
  EXPECT_EQ(log.Starting("Failed to clientSocket server.").size(), 1u);
}

TEST_F(LuaGameSocketThreaded, AbortiveServerCloseReportsReceiveException) {
  Connect();
  server.CloseAbortive();
  ASSERT_TRUE(PumpUntilReports(1));
  EXPECT_EQ(reports[0].code, static_cast<int>(Code::ReceiveException));
  EXPECT_FALSE(reports[0].text.empty());
  EXPECT_FALSE(socket.isConnect());
}

TEST_F(LuaGameSocketThreaded, FailedSendReportsSendMessageException) {
  Connect();
  // A length beyond what the body stores cannot go out; it fails like a socket error does.
  auto body = IntBody(1);
  body->Seek(100, 0);
  socket.SendMessage(1234, body);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].code, static_cast<int>(Code::SendMessageException));
  EXPECT_FALSE(reports[0].text.empty());
  EXPECT_EQ(log.Starting("reset connect=100").size(), 1u);
}

TEST_F(LuaGameSocketThreaded, LargeSendGoesOutWholeWhileTheServerIsSlowToRead) {
  Connect();
  server.StopReading();
  auto body = std::make_shared<ByteBuffer>();
  for (int i = 0; i < 1 << 20; ++i) body->WriteInt(i);
  const size_t total = 6 + (4u << 20);
  auto resume = std::async(std::launch::async, [&] {
    std::this_thread::sleep_for(300ms);
    server.ResumeReading();
  });
  socket.SendMessage(1234, body);
  resume.get();
  ASSERT_TRUE(server.WaitForReceived(total, 10s));
  std::string got = server.Received();
  ASSERT_EQ(got.size(), total);
  EXPECT_EQ(got.substr(0, 6), GameServer::Hex("00 40 00 06 04 D2"));
  EXPECT_EQ(got.substr(got.size() - 4), GameServer::Hex("00 0F FF FF"));
  EXPECT_TRUE(reports.empty());
}

TEST_F(LuaGameSocketThreaded, SendToAServerThatStopsReadingEndsWithinTheLimit) {
  LuaGameSocket::SendTimeoutMs = 200;
  LuaGameSocket::_repeatMesTimes = 3;  // the later copies must not wait again
  Connect();
  server.StopReading();
  auto body = std::make_shared<ByteBuffer>();
  const std::string chunk(ByteBuffer::kMaxStringBytes, 'x');
  for (int i = 0; i < 1024; ++i) body->WriteString(chunk);  // 64 MiB: beyond the loopback buffers
  auto send = std::async(std::launch::async, [&] { socket.SendMessage(1234, body); });
  if (send.wait_for(20s) != std::future_status::ready) {
    server.ResumeReading();  // lets the blocked send finish so the test can end
    send.get();
    FAIL() << "the send waited for the server for more than 20 s";
  }
  send.get();
  ASSERT_EQ(reports.size(), 3u);
  for (const auto& r : reports) EXPECT_EQ(r.code, static_cast<int>(Code::SendMessageException));
  EXPECT_FALSE(socket.isConnect());
  reports.clear();
  socket.SendMessage(1234, IntBody(1));
  EXPECT_EQ(reports, (std::vector<Report>{R(Code::SendMessageFailed)}));
  server.ResumeReading();
}

TEST_F(LuaGameSocketThreaded, ClosedStopsSendingButQueuedFramesStillArrive) {
  Connect();
  server.Send(GameServer::Frame(1200));
  std::this_thread::sleep_for(100ms);
  socket.Closed();
  EXPECT_FALSE(socket.isConnect());
  EXPECT_EQ(socket.socket(), nullptr);
  socket.updateMSG();
  EXPECT_EQ(msgs.size(), 1u);
  socket.SendMessage(1234, nullptr);
  EXPECT_EQ(reports, (std::vector<Report>{R(Code::SendMessageFailed)}));
  EXPECT_TRUE(server.WaitForClientClosed());
  socket.Closed();  // twice is fine
}

TEST_F(LuaGameSocketThreaded, ReportLeftFromAnEarlierConnectionComesAfterANewConnect) {
  Connect();
  server.Send(GameServer::RawFrame(7, 999));
  std::this_thread::sleep_for(100ms);
  Connect();  // empties the queue, keeps the pending report
  EXPECT_TRUE(PumpUntilReports(1));
  EXPECT_EQ(reports, (std::vector<Report>{R(Code::ReceiveErrorCmd, "999")}));
}

TEST_F(LuaGameSocketThreaded, ConnectEmptiesTheQueue) {
  Connect();
  server.Send(GameServer::Frame(1200));
  std::this_thread::sleep_for(100ms);
  Connect();
  std::this_thread::sleep_for(50ms);
  socket.updateMSG();
  EXPECT_TRUE(msgs.empty());
}

TEST_F(LuaGameSocketThreaded, ResetSocketStopsTheReceiveThreadFirst) {
  Connect();
  socket.resetSocket(AddressFamily::InterNetwork);
  EXPECT_FALSE(socket.isConnect());
  server.Send(GameServer::Frame(1200));
  std::this_thread::sleep_for(50ms);
  socket.updateMSG();
  EXPECT_TRUE(msgs.empty());
  EXPECT_TRUE(reports.empty());
}

TEST(LuaGameSocket, DispatchMsgByLuaDeliversAHexBodyAtOnce) {
  LuaGameSocket socket;
  std::string body;
  bool nowBuffWasBody = false;
  socket.SetCallBackFunc([](int, const std::string&) {},
                         [&](int cmd, const std::shared_ptr<ByteBuffer>& b) {
                           EXPECT_EQ(cmd, 1500);
                           nowBuffWasBody = LuaGameSocket::NowBuff == b;
                           body = b->GetM_dataStr();
                         });
  socket.dispatchMsgByLua(1500, "00 2a ff");
  EXPECT_EQ(body, "00 2A FF ");
  EXPECT_TRUE(nowBuffWasBody);
  EXPECT_EQ(LuaGameSocket::NowBuff, nullptr);
  EXPECT_THROW(socket.dispatchMsgByLua(1500, "zz"), std::invalid_argument);
}

TEST(LuaGameSocket, ReportsWithoutFunctionsRaise) {
  LuaGameSocket socket;
  EXPECT_THROW(socket.SendMessage(1234, nullptr), std::logic_error);
  EXPECT_NO_THROW(socket.updateMSG());
  EXPECT_THROW(socket.dispatchMsgByLua(1500, ""), std::logic_error);
}

TEST(LuaGameSocket, GetInstanceIsOneConnection) {
  EXPECT_EQ(LuaGameSocket::GetInstance(), LuaGameSocket::GetInstance());
  EXPECT_FALSE(LuaGameSocket::GetInstance()->isConnect());
  EXPECT_NO_THROW(LuaGameSocket::GetInstance()->updateMSG());
}

}  // namespace

namespace {

TEST(LuaGameSocket, RepeatCountComesFromThePreferenceStore) {
  qrva::test::TempDir dir;
  engine::Prefs::SetFilePath((dir / "prefs.json").string());
  EXPECT_EQ(LuaGameSocket::ReadRepeatMesTimes(), 1);
  engine::Prefs::SetInt("RepeatSendSocketMessageTimes", 3);
  EXPECT_EQ(LuaGameSocket::ReadRepeatMesTimes(), 3);
  engine::Prefs::Reset();
}

}  // namespace
