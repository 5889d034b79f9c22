// Scripts from the Lua bundle, started by the Lua host, drive a real connection: they connect and
// send from their update beat, read a message with hostlib.ReadBuff and the body's reads, answer
// it, and hear of the server's close through their error function.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client/lua_host.h"
#include "client/lua_manager.h"
#include "core/event_manager.h"
#include "net/lua_game_socket.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "support/game_server.h"
#include "support/lua_memory_source.h"

namespace {

using namespace std::chrono_literals;
using qrva::test::GameServer;
using VOVudu::Manager::LuaManager;

// Main only registers the update function, so nothing connects until the host ticks.
constexpr const char* kMain = R"(
  Net = require 'game.net'
  function Main() UpdateBeat:Add(Net.Update) end
)";

// The script waits for the NET_PORT global, and Net.started keeps later ticks from connecting
// again. ReadBuff and body:ReadLong share one read position: 'iTs' takes the id, level and name,
// and the long follows them. The answer is sent from inside the message callback.
constexpr const char* kNet = R"(
  local Net = { log = {} }
  local socket
  local function note(s) Net.log[#Net.log + 1] = s end
  local function onError(code, text) note('err ' .. code .. ' ' .. text) end
  local function onMsg(cmd, body)
    if cmd == 2001 then
      local id, level, name = hostlib.ReadBuff('iTs')
      local gold = body:ReadLong()
      note(string.format('login %d %d %s %s', id, level, name, tostring(gold)))
      local reply = ByteBuffer.New()
      reply:WriteInt(id)
      reply:WriteString(name)
      socket:SendMessage(1002, reply)
    else
      note('msg ' .. cmd .. ' ' .. tostring(body))
    end
  end
  function Net.Update()
    if NET_PORT and not Net.started then
      Net.started = true
      socket = LuaGameSocket.GetInstance()
      socket:SetCallBackFunc(onError, onMsg)
      socket:connect('127.0.0.1', NET_PORT)
      local hello = ByteBuffer.New()
      hello:WriteString('hello')
      hello:WriteByte(1)
      socket:SendMessage(1001, hello)
    end
  end
  return Net
)";

class GameConnectionScriptThreaded : public qrva::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    source = std::make_shared<qrva::test::LuaMemorySource>();
    source->Add("main", kMain);
    // The script asks for 'game.net', which the source holds under the name game_net.
    source->Add("game_net", kNet);
    LuaManager::SetAssetSource(source);
  }
  void TearDown() override {
    // The socket is a singleton that outlives the test, so it is closed and its Lua callbacks are
    // dropped while the Lua state still exists.
    LuaGameSocket::GetInstance()->Closed();
    LuaGameSocket::GetInstance()->SetCallBackFunc(nullptr, nullptr);
    // An exception from the shutdown is swallowed so that the events, the asset source and the
    // engine fixture are still cleaned up for the next test.
    try {
      LuaHost::Instance().Shutdown();
    } catch (...) {
    }
    EventManager::Instance().RemoveAllEvent();
    LuaManager::SetAssetSource(nullptr);
    EngineTest::TearDown();
  }

  // One frame as the client runs it: the connection's pump, then the Lua update tick.
  void Frame() {
    LuaGameSocket::GetInstance()->updateMSG();
    LuaHost::Instance().Tick();
  }
  bool FramesUntil(const std::function<bool()>& done, std::source_location where = std::source_location::current()) {
    return qrva::test::StepUntil([this] { Frame(); }, done, 20s, 5ms, where);
  }
  std::string NetLog() {
    // Joins the script's log inside Lua and passes it through a global. The text is copied into s
    // before the pop, because Lua may free the string once it has left the stack.
    auto& lua = *LuaHost::Instance().luaState;
    lua.DoString("NET_LOG = table.concat(Net.log, '|')");
    lua_getglobal(lua.L(), "NET_LOG");
    std::string s = lua_tostring(lua.L(), -1);
    lua_pop(lua.L(), 1);
    return s;
  }

  std::shared_ptr<qrva::test::LuaMemorySource> source;
  GameServer server;
};

TEST_F(GameConnectionScriptThreaded, ScriptsConnectSendReadAndAnswer) {
  LuaHost::Instance().Init();
  // Set only after Init, so the script's update sees the port on a following tick and connects
  // then.
  LuaHost::Instance().luaState->SetGlobal("NET_PORT", static_cast<int>(server.port()));

  // The length 0x0E is 14: four bytes of length, two of command (0x03E9 is 1001) and eight of
  // body, namely the count 2, the five letters and the final 1.
  const std::string hello = GameServer::Hex("00 00 00 0E 03 E9 00 05 68 65 6C 6C 6F 01");
  ASSERT_TRUE(FramesUntil([&] { return server.Received().size() >= hello.size(); }));
  EXPECT_EQ(server.Received(), hello);

  // Both frames go out in one send. The body of the first reads as 7, 2, "hi" and 10000000000; the
  // second has no body, and the script gets nil for it.
  server.Send(GameServer::Frame(2001, GameServer::Hex("00 00 00 07 00 02 00 02 68 69 00 00 00 02 54 0B E4 00")) +
              GameServer::Frame(1500));
  // Again 14 bytes: six of header, with 0x03EA for 1002, then the id in four and "hi" with its
  // count in four.
  const std::string reply = GameServer::Hex("00 00 00 0E 03 EA 00 00 00 07 00 02 68 69");
  ASSERT_TRUE(FramesUntil([&] { return server.Received().size() >= hello.size() + reply.size(); }));
  EXPECT_EQ(server.Received().substr(hello.size()), reply);

  server.CloseOrderly();
  ASSERT_TRUE(FramesUntil([&] { return NetLog().find("err 6") != std::string::npos; }));
  // Code 0 reports the connection made and 6 the server's close. Both come with an empty text,
  // which leaves a space after the number.
  EXPECT_EQ(NetLog(), "err 0 |login 7 2 hi 10000000000|msg 1500 nil|err 6 ");
}

}  // namespace
