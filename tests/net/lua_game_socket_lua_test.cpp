/*
 * Runs LuaGameSocket from Lua against a local server: scripts connect and send, and the test pumps
 * updateMSG to bring received frames and the server's close to their callbacks. The socket and
 * NowBuff are shared by the whole process, so each test drops its callbacks before its Lua state
 * ends. Both callbacks append to one Lua list, which lets the tests check the order of reports and
 * messages together.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "lua/lua_exception.h"
#include "net/lua_game_socket.h"
#include "net/net_test_log.h"
#include "support/frames.h"
#include "support/game_server.h"
#include "support/lua_harness.h"

namespace {

using namespace std::chrono_literals;
using qrva::test::GameServer;

// The script side of the connection: both callbacks append to `got`, the message callback
// reads the body with hostlib.ReadBuff and the ByteBuffer reads as the frame's command says.
constexpr const char* kClient = R"(
  got = {}
  socket = LuaGameSocket.GetInstance()
  socket:SetCallBackFunc(
    function(code, text) got[#got + 1] = 'err ' .. code .. ' ' .. text end,
    function(cmd, body)
      if cmd == 1300 then
        local n, t, s = hostlib.ReadBuff('iTs')
        got[#got + 1] = table.concat({'msg', cmd, n, t, s, tostring(LuaGameSocket.NowBuff == body)}, ' ')
      elseif cmd == 1301 then
        got[#got + 1] = 'msg ' .. cmd .. ' ' .. tostring(body:ReadLong()) .. ' ' .. body:ReadString()
      elseif cmd == 1302 then
        error('handler failed')
      else
        got[#got + 1] = 'msg ' .. cmd .. ' ' .. tostring(body)
      end
    end)
)";

class LuaGameSocketLuaThreaded : public testing::Test {
 protected:
  void SetUp() override {
    lua.Run(kClient);
    lua.state().SetGlobal("PORT", static_cast<int>(server.port()));
  }
  void TearDown() override {
    auto* s = LuaGameSocket::GetInstance();
    // Runs before the members are destroyed, so the singleton lets go of its Lua functions while
    // their state is still alive.
    s->Closed();
    s->SetCallBackFunc(nullptr, nullptr);
  }
  std::vector<std::string> Got() { return lua.Run("for _, v in ipairs(got) do record(v) end"); }
  // Pumps the connection as the frame loop does until Lua has collected n entries.
  std::vector<std::string> PumpUntil(size_t n, std::source_location where = std::source_location::current()) {
    // Stops at n entries or after 20 seconds. The list is returned either way, so a failed
    // comparison shows what did arrive.
    qrva::test::StepUntil([] { LuaGameSocket::GetInstance()->updateMSG(); }, [&] { return Got().size() >= n; }, 20s, 5ms,
                          where);
    return Got();
  }

  qrva::test::NetLog log;
  GameServer server;
  qrva::test::LuaHarness lua{true};
};

TEST_F(LuaGameSocketLuaThreaded, ScriptConnectsSendsAndReceives) {
  // The success report is already in got when connect returns, without a pump. A nil body sends
  // the six header bytes alone. In the expected text one space ends the report and the next
  // separates the values.
  EXPECT_EQ(lua.RunJoined(R"(
    socket:connect('127.0.0.1', PORT)
    record(got[1], socket.isConnect)
    local b = ByteBuffer.New()
    b:WriteInt(42)
    socket:SendMessage(1234, b)
    socket:SendMessage(1234, nil)
  )"),
            "err 0  true");
  // 16 bytes are the first message's 6 + 4 and the second's bare 6.
  ASSERT_TRUE(server.WaitForReceived(16));
  EXPECT_EQ(server.Received(), GameServer::Hex("00 00 00 0A 04 D2 00 00 00 2A 00 00 00 06 04 D2"));

  // The first body reads as 7, 2 and "hi". The long in the second is -2^63 + 1, which a double
  // could not hold exactly.
  server.Send(GameServer::Frame(1300, GameServer::Hex("00 00 00 07 00 02 00 02 68 69")) +
              GameServer::Frame(1301, GameServer::Hex("80 00 00 00 00 00 00 01 00 02") + "ok") +
              GameServer::Frame(1200));
  ASSERT_EQ(PumpUntil(4).size(), 4u);
  // Sent only after the four earlier entries are in, and its command is below 1000, so it arrives
  // as error 8 with the command as text, not as a message.
  server.Send(GameServer::RawFrame(7, 999));
  auto got = PumpUntil(5);
  EXPECT_EQ(got, (std::vector<std::string>{"err 0 ", "msg 1300 7 2 hi true", "msg 1301 -9223372036854775807 ok",
                                           "msg 1200 nil", "err 8 999"}));
  // NowBuff is set only while a message is handled; the 1300 handler saw it equal to its body.
  EXPECT_EQ(lua.RunJoined("record(LuaGameSocket.NowBuff)"), "nil");
}

TEST_F(LuaGameSocketLuaThreaded, ScriptSeesFailuresAsReports) {
  // These failures are reported during the call itself, so no pump is needed. Only the first six
  // characters of the third report are compared, which leaves its message text out of the check.
  EXPECT_EQ(lua.RunJoined(R"(
    socket:Closed()
    socket:SendMessage(1234, ByteBuffer.New())
    socket:connect('127.0.0.1', 1)
    socket:connect('game.example', PORT)
    record(got[1], got[2], string.sub(got[3], 1, 6), socket.isConnect)
  )"),
            "err 11  err 1  err 2  false");
}

TEST_F(LuaGameSocketLuaThreaded, HandlerErrorReachesThePumpsCaller) {
  lua.Run("socket:connect('127.0.0.1', PORT)");
  ASSERT_TRUE(server.WaitForClients());
  server.Send(GameServer::Frame(1302, "x") + GameServer::Frame(1200));
  // The pump below is called just once, so the frames need time to arrive first; with an empty
  // queue no handler would run and nothing would be thrown.
  std::this_thread::sleep_for(100ms);
  EXPECT_THROW(LuaGameSocket::GetInstance()->updateMSG(), lua::LuaException);
  // NowBuff is cleared even when the handler throws, so a later ReadBuff cannot read the failed
  // message's body.
  EXPECT_EQ(LuaGameSocket::NowBuff, nullptr);
  // The error ends that pump but does not lose the frame behind it: the next pump delivers 1200.
  auto got = PumpUntil(2);
  EXPECT_EQ(got, (std::vector<std::string>{"err 0 ", "msg 1200 nil"}));
}

TEST_F(LuaGameSocketLuaThreaded, ServerCloseComesThroughThePump) {
  lua.Run("socket:connect('127.0.0.1', PORT)");
  ASSERT_TRUE(server.WaitForClients());
  server.CloseOrderly();
  // The close comes as a report through the pump, after the success report from connect.
  EXPECT_EQ(PumpUntil(2), (std::vector<std::string>{"err 0 ", "err 6 "}));
  EXPECT_EQ(lua.RunJoined("record(socket.isConnect)"), "false");
}

TEST(LuaGameSocketLua, DispatchAndReadBuffFromLua) {
  qrva::test::LuaHarness lua{true};
  // The x in 'ixi' adds no value, so the eight bytes give 1 and 2. A read with nothing left
  // returns no values instead of raising, and so does one after the dispatch, when NowBuff is
  // unset; both counts are 0. A script may also set NowBuff itself and read from it.
  EXPECT_EQ(lua.RunJoined(R"(
    local s = LuaGameSocket.GetInstance()
    s:SetCallBackFunc(function() end, function(cmd, body)
      record(cmd, hostlib.ReadBuff('ixi'))
      record(select('#', hostlib.ReadBuff('i')))
    end)
    s:dispatchMsgByLua(1500, '00 00 00 01 00 00 00 02')
    record(select('#', hostlib.ReadBuff('i')))
    LuaGameSocket.NowBuff = ByteBuffer.New(string.char(0, 0, 0, 9))
    record(hostlib.ReadBuff('i'))
    LuaGameSocket.NowBuff = nil
    s.debug_nohandler = 3
    record(s.debug_nohandler, LuaGameSocket.GetInstance() == s)
  )"),
            "1500 1 2 0 0 9 3 true");
  // The Lua state is local to this test, so the singleton must drop its functions before the state
  // is destroyed.
  LuaGameSocket::GetInstance()->SetCallBackFunc(nullptr, nullptr);
}

}  // namespace
