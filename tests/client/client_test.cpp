// Client_Main and Client over the real Lua host with scripts from an in-memory Lua bundle: the
// start, the engine order of the pump and the ticks, the log hook's event -2, the loading view's
// removal, and the shutdown.
#include "client/client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client/client_main.h"
#include "engine/fps_memory_counter.h"
#include "client/lua_host.h"
#include "client/lua_manager.h"
#include "content/asset_bundle_manager.h"
#include "content/www_download_file.h"
#include "core/debuger.h"
#include "core/event_manager.h"
#include "core/game_setting.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/player.h"
#include "engine/shader.h"
#include "lua/class_builder.h"
#include "net/lua_game_socket.h"
#include "platform/php_sdk_manager.h"
#include "platform/platform_sdk_manager.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "support/game_server.h"
#include "support/lua_memory_source.h"

namespace {

using namespace std::chrono_literals;
using qrva::test::GameServer;
using VOVudu::Manager::LuaManager;

// Counts what the scripts saw; every callback the client drives leaves a word in `log`.
constexpr const char* kRecordingMain = R"(
  log, events, ticks, lates, fixeds, logins, pauses, quits = {}, {}, 0, 0, 0, 0, {}, 0
  local function note(s) log[#log + 1] = s end
  function DispatchEvent(id, text)
    if HANDLER then return HANDLER(id, text) end
    events[#events + 1] = id .. '|' .. text
  end
  function OnApplicationPause(paused) pauses[#pauses + 1] = tostring(paused) end
  function OnApplicationQuit()
    quits = quits + 1
    probed = false
    EventManagerAgent.dispatchEvent(50)
    if QUIT_PROBE then
      QUIT_PROBE('bus empty ' .. tostring(not probed))
      QUIT_PROBE('connected ' .. tostring(LuaGameSocket.GetInstance().isConnect))
    end
  end
  function Main()
    EventManagerAgent.addEventListener(6, function() logins = logins + 1 end, 0)
    EventManagerAgent.addEventListener(50, function() probed = true end, 0)
    UpdateBeat:Add(function() ticks = ticks + 1; note('tick') end)
    LateUpdateBeat:Add(function() lates = lates + 1 end)
    FixedUpdateBeat:Add(function() fixeds = fixeds + 1 end)
    if EXTRA_MAIN then EXTRA_MAIN() end
  end
)";

// Drives the Client singleton through engine frames with scripts that count in Lua globals, which
// Number and Text read back. Client, socket, Lua host, event bus, settings and log switch are all
// process-wide, so SetUp and TearDown have to bring them back to a known state or one test would
// leak into the next.
class ClientTest : public qrva::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameSetting::Reset();
    source = std::make_shared<qrva::test::LuaMemorySource>();
    // Scripts are read when the client starts, so a test that wants another "main" adds it under
    // the same name before its first frame.
    source->Add("main", kRecordingMain);
    LuaManager::SetAssetSource(source);
  }
  void TearDown() override {
    Client::Instance().Reset();
    LuaGameSocket::GetInstance()->Closed();
    // The callbacks may be Lua functions, as in ConnectInMain, so they are dropped while the Lua
    // state that holds them still exists.
    LuaGameSocket::GetInstance()->SetCallBackFunc(nullptr, nullptr);
    // A test may leave the host half started or already closed. An exception here must not skip
    // the resets that follow.
    try {
      LuaHost::Instance().Shutdown();
    } catch (...) {
    }
    EventManager::Instance().RemoveAllEvent();
    LuaManager::SetAssetSource(nullptr);
    GameSetting::Reset();
    Debuger::EnableLog = false;
    EngineTest::TearDown();
  }

  // Extra Lua run at the end of Main (a module of the same bundle).
  void ExtraMain(const std::string& code) {
    // The module defines a global function, which Main of the recording script calls last if it
    // exists. The require in front of that script runs at load time, so the function is there
    // before Main is. Call this before the client starts, and once per test, because a second call
    // would replace the first module.
    source->Add("extra", "function EXTRA_MAIN() " + code + " end");
    source->Add("main", std::string("require 'extra'\n") + kRecordingMain);
  }

  // The scene contract: "Don'tDestroy" holding the start-up object with Client_Main on it.
  Client_Main* AddClient(bool withKeepObject = true) {
    // An empty handle makes the start-up object a root, which is how the missing keep object is
    // tested.
    engine::Handle<engine::GameObject> parent;
    if (withKeepObject) parent = engine::GameObject::Create(Client_Main::kKeepObjectName);
    auto go = engine::GameObject::Create("Launch", parent);
    return go->AddComponent<Client_Main>();
  }
  // Two frames: the start frame and the one in which the client becomes running.
  Client_Main* StartClient() {
    Client_Main* main = AddClient();
    Frames(2);
    EXPECT_TRUE(Client::Instance().inited);
    return main;
  }

  lua::LuaState& lua() { return *LuaHost::Instance().luaState; }
  // Evaluates a Lua expression by way of the global PROBE and pops the value again to keep the
  // stack level. lua_tonumber gives 0 for anything that is not a number, so a nil reads as 0 too.
  double Number(const std::string& expr) {
    lua().DoString("PROBE = " + expr);
    lua_getglobal(lua().L(), "PROBE");
    double v = lua_tonumber(lua().L(), -1);
    lua_pop(lua().L(), 1);
    return v;
  }
  std::string Text(const std::string& expr) {
    // The Lua tostring turns nil, booleans and tables into real strings. Without it lua_tostring
    // would give a null pointer for them, from which no std::string may be built.
    lua().DoString("PROBE = tostring(" + expr + ")");
    lua_getglobal(lua().L(), "PROBE");
    std::string v = lua_tostring(lua().L(), -1);
    lua_pop(lua().L(), 1);
    return v;
  }
  // Joins the recorded events as "id|text" with semicolons; an empty string means that none
  // arrived. Events that go to a HANDLER are not recorded.
  std::string Events() { return Text("table.concat(events, ';')"); }
  bool LoggedContaining(const std::string& part) const {
    for (auto& [t, line] : logged)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  std::shared_ptr<qrva::test::LuaMemorySource> source;
};

TEST_F(ClientTest, StartRunsMainThenLoginStartAndTicksFromTheNextFrame) {
  Client_Main* main = AddClient();
  Frames(1);
  // The start frame: Main ran and heard LoginStart; nothing ticked.
  EXPECT_EQ(Number("logins"), 1);
  EXPECT_EQ(Number("ticks"), 0);
  EXPECT_EQ(Number("lates"), 0);
  EXPECT_FALSE(Client::Instance().inited);
  Frames(1);
  EXPECT_TRUE(Client::Instance().inited);
  Frames(3);
  // Three and not four: the frame that set inited ran no tick, so counting begins with the frame
  // after it.
  EXPECT_EQ(Number("ticks"), 3);
  EXPECT_EQ(Number("logins"), 1);
  EXPECT_EQ(Client::Instance().ClientMain(), main);
  EXPECT_EQ(engine::Shader::globalMaximumLOD, 200);
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
}

TEST_F(ClientTest, StartAppliesFrameRateAndOverlaySettings) {
  struct Row {
    bool useRate, showFPS, showReporter;
    int expectRate;  // -1: left at the engine's start value
  };
  // The two overlay switches are opposite in each row, so a start that mixed them up would fail.
  // The second row also leaves the rate switch off while m_targetFPS is 45, to show that the
  // number alone changes nothing.
  for (Row row : {Row{true, true, false, 45}, Row{false, false, true, -1}}) {
    SCOPED_TRACE(row.expectRate);
    engine::Player::Reset();
    Client::Instance().Reset();
    GameSetting::showFPS = row.showFPS;
    GameSetting::showReporter = row.showReporter;
    auto keep = engine::GameObject::Create(Client_Main::kKeepObjectName);
    auto fps = engine::GameObject::Create(engine::FPSMemoryCounter::ObjectName, keep);
    auto reporter = engine::GameObject::Create(Client_Main::kLogViewerName, keep);
    fps->SetActive(false);
    // Begins in the opposite of the expected state, so the check holds only if the start really
    // sets it, in both directions.
    reporter->SetActive(!row.showReporter);
    auto* main = engine::GameObject::Create("Launch", keep)->AddComponent<Client_Main>();
    // Set after AddComponent and before the first frame, which is when the start reads them.
    main->m_useTargetFrameRate = row.useRate;
    main->m_targetFPS = 45;
    Frames(1);
    EXPECT_EQ(engine::Application::targetFrameRate(), row.expectRate);
    EXPECT_EQ(fps->activeSelf(), row.showFPS);
    EXPECT_EQ(reporter->activeSelf(), row.showReporter);
    EXPECT_TRUE(keep->dontDestroyOnLoad());
    // The host outlives Player::Reset, so it is closed by hand to let the next row start a new
    // one.
    LuaHost::Instance().Shutdown();
  }
}

TEST_F(ClientTest, StartAddsTheBaseFacadeOnlyWhenThereIsNoneAndMakesTheDownloadService) {
  // No facade yet, the download service's object without its component.
  ASSERT_EQ(PlatformSdkManager::getInstance(), nullptr);
  // Only the object exists here; the start has to find it by name and put the component on it.
  auto downloads = engine::GameObject::Create(Assets::Code::_Net::WwwDownLoadFile::ObjectName);
  Client_Main* main = StartClient();
  PlatformSdkManager* made = main->gameObject()->GetComponent<PlatformSdkManager>();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(PlatformSdkManager::getInstance(), made);
  EXPECT_EQ(phpSdkManager::platformSdkManager.get(), made);
  EXPECT_NE(downloads->GetComponent<Assets::Code::_Net::WwwDownLoadFile>(), nullptr);
  EXPECT_EQ(Assets::Code::_Net::WwwDownLoadFile::Instance(), downloads->GetComponent<Assets::Code::_Net::WwwDownLoadFile>());

  // A facade made before (on Android by the launcher) is kept, and the statistics keep theirs.
  engine::Player::Reset();
  Client::Instance().Reset();
  LuaHost::Instance().Shutdown();
  auto* existing = engine::GameObject::Create("Facade")->AddComponent<PlatformSdkManager>();
  // Cleared so that the second start can show it leaves the statistics' reference alone: it must
  // still be null at the end, although a facade exists.
  phpSdkManager::platformSdkManager = {};
  main = StartClient();
  EXPECT_EQ(main->gameObject()->GetComponent<PlatformSdkManager>(), nullptr);
  EXPECT_EQ(PlatformSdkManager::getInstance(), existing);
  EXPECT_EQ(phpSdkManager::platformSdkManager.get(), nullptr);
}

TEST_F(ClientTest, LogHookPassesErrorsAndExceptionsAsEventMinusTwo) {
  StartClient();
  struct Row {
    engine::LogType type;
    std::string expected;  // "" when no event may arrive
  };
  const Row rows[] = {
      {engine::LogType::Warning, ""},
      {engine::LogType::Log, ""},
      {engine::LogType::Assert, ""},
      {engine::LogType::Error, "-2|Error\nx\ns\n"},
      {engine::LogType::Exception, "-2|Exception\nx\ns\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(engine::LogTypeName(row.type));
    // Emptied for each row, so an event from an earlier row cannot satisfy or spoil a later one.
    lua().DoString("events = {}");
    // The event text is the type name, the message and the stack, each followed by a newline. An
    // error with "x" and "s" therefore arrives as "-2|Error\nx\ns\n".
    engine::Log::Write(row.type, "x", "s");
    EXPECT_EQ(Events(), row.expected);
  }
}

TEST_F(ClientTest, AFailingTickReachesLuaAsAnExceptionAndTheNextFrameRuns) {
  // The flag is cleared before the error is raised, so the listener fails in exactly one frame.
  // Until the test sets the flag it is nil and the listener does nothing.
  ExtraMain("UpdateBeat:Add(function() if failOnce then failOnce = false; error('tick broke') end end)");
  StartClient();
  lua().DoString("failOnce = true; events = {}");
  double before = Number("ticks");
  Frames(1);
  std::string events = Events();
  // rfind with position 0 can match only at the very start, which makes this a prefix check.
  EXPECT_EQ(events.rfind("-2|Exception\n", 0), 0u) << events;
  EXPECT_NE(events.find("tick broke"), std::string::npos) << events;
  Frames(1);
  // The recorder's own listener was added to UpdateBeat before the failing one, and its count
  // rises in both frames: the failing one and the one after.
  EXPECT_EQ(Number("ticks"), before + 2);
  EXPECT_EQ(Text("#events"), "1");
}

TEST_F(ClientTest, FixedTickRunsOnlyWhileSwitchedOn) {
  StartClient();
  Frames(3, 0.05);
  EXPECT_EQ(Number("fixeds"), 0);
  GameSetting::openFixedUpdate = true;
  Frames(3, 0.05);
  // The same three frames gave no fixed tick with the switch off, so the zero above was not for
  // want of elapsed time. How many fixed steps fit into 0.15 s is left open.
  EXPECT_GT(Number("fixeds"), 0);
  double seen = Number("fixeds");
  GameSetting::openFixedUpdate = false;
  Frames(3, 0.05);
  EXPECT_EQ(Number("fixeds"), seen);
}

TEST_F(ClientTest, PauseReachesLuaOnlyOnceRunning) {
  AddClient();
  Frames(1);
  // Sent when only the start frame has run, so it is dropped and not kept for later. Had it been
  // queued, the final list would read "true,true,false".
  engine::Player::SendApplicationPause(true);
  EXPECT_EQ(Text("table.concat(pauses, ',')"), "");
  Frames(1);
  engine::Player::SendApplicationPause(true);
  engine::Player::SendApplicationPause(false);
  EXPECT_EQ(Text("table.concat(pauses, ',')"), "true,false");
}

TEST_F(ClientTest, TwoLoadLoginViewCompleteDispatchesRemoveTheLoadingViewOnce) {
  struct Counter : engine::Component {
    // The count lives in the test and not in the component, because it is read after the component
    // has been destroyed.
    int* destroyed;
    explicit Counter(int* d) : destroyed(d) {}
    void OnDestroy() override { ++*destroyed; }
  };
  int destroyed = 0;
  engine::GameObject::Create("UpdatePanel")->AddComponent<Counter>(&destroyed);
  StartClient();
  lua().DoString("EventManagerAgent.dispatchEvent(-10)");
  Frames(1);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(engine::GameObject::Find("UpdatePanel"));
  // By now there is no "UpdatePanel" left to find. The second dispatch must pass without a second
  // removal and without an error or exception in the log.
  lua().DoString("EventManagerAgent.dispatchEvent(-10)");
  Frames(1);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(CountLogged(engine::LogType::Error) + CountLogged(engine::LogType::Exception), 0);
}

TEST_F(ClientTest, QuitDuringTheStartRunsNoShutdown) {
  AddClient();
  Frames(1);
  ASSERT_FALSE(Client::Instance().inited);
  // Shutdown comes between the start frame and the one that sets inited. The client then skips its
  // own closing steps: the host stays up, Lua's quit is not called and the log hook stays
  // subscribed, all of which is left to TearDown.
  engine::Player::Shutdown();
  EXPECT_TRUE(LuaHost::Instance().isInit);
  EXPECT_EQ(Number("quits"), 0);
  EXPECT_TRUE(Client::Instance().logHookSubscribed());
}

TEST_F(ClientTest, LuaStartFailureLeavesTheClientStopped) {
  // Takes the place of the recording script, so none of its counters exist in this test.
  source->Add("main", "function Main() error('no main today') end");
  AddClient();
  // Twice the two frames a good start needs, so a client still not running has stopped and is not
  // merely late. No listener may be left on the bus either.
  Frames(4);
  EXPECT_FALSE(Client::Instance().inited);
  EXPECT_TRUE(LoggedContaining("no main today"));
  EXPECT_EQ(EventManager::Instance().ListenerCount(EventName::LoadLoginViewComplete), 0u);
}

// Mends.

TEST_F(ClientTest, MissingKeepObjectLogsAnErrorAndTheStartGoesOn) {
  AddClient(/*withKeepObject=*/false);
  // The missing object costs only an error line that names it; the client still becomes running in
  // the second frame and Main still hears the login start.
  Frames(2);
  EXPECT_TRUE(LoggedContaining("Don'tDestroy"));
  EXPECT_TRUE(Client::Instance().inited);
  EXPECT_EQ(Number("logins"), 1);
}

TEST_F(ClientTest, FailingLuaDispatchEventDoesNotComeBackThroughTheHook) {
  StartClient();
  // The handler logs an engine error of its own (a read with no message) and then fails.
  lua().DoString(R"(
    calls = 0
    function HANDLER(id, text)
      calls = calls + 1
      hostlib.ReadBuff('i')
      error('handler broke')
    end
  )");
  engine::Log::Error("first");
  // One call, although the handler both logged an error and failed itself. Either would call
  // DispatchEvent again if the hook did not keep out errors raised while it is already inside Lua,
  // and the handler would then recurse without end.
  EXPECT_EQ(Number("calls"), 1);
  EXPECT_TRUE(LoggedContaining("Lua DispatchEvent failed"));
  EXPECT_TRUE(LoggedContaining("handler broke"));
  // The hook is still there for the next error.
  engine::Log::Error("second");
  EXPECT_EQ(Number("calls"), 2);
}

TEST_F(ClientTest, NothingCallsIntoLuaAfterTheShutdown) {
  StartClient();
  engine::Player::Shutdown();
  EXPECT_FALSE(LuaHost::Instance().isInit);
  EXPECT_FALSE(Client::Instance().logHookSubscribed());
  EXPECT_EQ(LuaHost::GetMainState(), nullptr);
  // Errors after the close, and a pump of the connection, reach no Lua.
  engine::Log::Error("after the shutdown");
  engine::Log::Exception("after the shutdown");
  LuaGameSocket::GetInstance()->updateMSG();
  EXPECT_FALSE(Client::Instance().inited);
}

// Global because the listener is a plain function and can capture nothing. It outlives the test,
// so the test clears it before use.
std::vector<std::string> atlasAsked;
void RecordAtlasRequest(const EventArg& tag) { atlasAsked.push_back(EventArgText(tag)); }

TEST_F(ClientTest, ShutdownStopsTheBundleManagerAskingForAtlases) {
  StartClient();
  VOVudu::Manager::AssetBundleManager::Initialize();  // as the first bundle read does
  atlasAsked.clear();
  const auto listener = EventListener::Of(&RecordAtlasRequest);
  EventManager::Instance().AddEventListener(EventName::SpriteAtlasCallback, listener);
  auto ignore = [](const VOVudu::Manager::AssetBundleManager::SpriteAtlasRef&) {};
  VOVudu::Manager::AssetBundleManager::RequestAtlas("before", ignore);
  // Answers the open request, so "before" is settled when the shutdown begins.
  VOVudu::Manager::AssetBundleManager::SpriteAtlasCallback("before", nullptr);
  engine::Player::Shutdown();
  // The bus was emptied first; a listener added afterwards hears no further request.
  EventManager::Instance().AddEventListener(EventName::SpriteAtlasCallback, listener);
  VOVudu::Manager::AssetBundleManager::RequestAtlas("after", ignore);
  EventManager::Instance().RemoveEventListener(EventName::SpriteAtlasCallback, listener);
  EXPECT_EQ(atlasAsked, std::vector<std::string>{"before"});
  // The callback answers an open request by name. The one for "after" was turned away by the
  // shutdown, so there is nothing to answer and the call throws, whereas the same call for
  // "before" went through.
  EXPECT_THROW(VOVudu::Manager::AssetBundleManager::SpriteAtlasCallback("after", nullptr), std::invalid_argument);
  // The fixture's TearDown does not touch the bundle manager, so its shut-down state would
  // otherwise reach later tests.
  VOVudu::Manager::AssetBundleManager::Reset();
}

TEST_F(ClientTest, ApplicationQuitFromLuaEndsTheRunWithItsCode) {
  ExtraMain("UpdateBeat:Add(function() if ticks == 2 then Application.Quit(3) end end)");
  AddClient();
  // Fifty frames are only a ceiling. The script quits at the second tick, and the reason tells
  // that apart from running into the limit.
  engine::RunResult r = engine::Player::Run({.frames = 50, .fixedDt = 0.02});
  EXPECT_EQ(r.reason, engine::RunResult::Reason::Quit);
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_FALSE(LuaHost::Instance().isInit);
}

// With a real connection.

class ClientThreaded : public ClientTest {
 protected:
  // Goes through ExtraMain, so it has to be called before StartClient. The socket callbacks write
  // to the same `log` table as the tick listener, which is what makes their order comparable.
  void ConnectInMain() {
    ExtraMain(
        "socket = LuaGameSocket.GetInstance()\n"
        "socket:SetCallBackFunc(function(code, text) log[#log + 1] = 'err' .. code end,\n"
        "                       function(cmd, body) log[#log + 1] = 'pump' end)\n"
        "socket:connect('127.0.0.1', " + std::to_string(server.port()) + ")");
  }
  GameServer server;
};

TEST_F(ClientThreaded, PumpRunsBeforeTheLuaUpdateTickInTheSameFrame) {
  ConnectInMain();
  StartClient();
  ASSERT_TRUE(server.WaitForClients());
  server.Send(GameServer::Frame(2001, "ab"));
  // The message arrives at an unknown moment, so frames are run until it shows up, for at most 20
  // s. A bar is logged before each frame to mark where one ends and the next begins.
  ASSERT_TRUE(qrva::test::StepUntil(
      [this] {
        lua().DoString("log[#log + 1] = '|'");
        Frames(1);
      },
      [&] { return Text("table.concat(log, ',')").find("pump") != std::string::npos; }, 20s, 5ms));
  std::string log = Text("table.concat(log, ',')");
  // The frame in which the message arrived: the pump, then the tick.
  EXPECT_NE(log.find("|,pump,tick"), std::string::npos) << log;
  // A tick followed by the pump of the next frame reads "tick,|,pump", so this pattern could only
  // come from a pump after the tick within one frame.
  EXPECT_EQ(log.find("tick,pump"), std::string::npos) << log;
}

TEST_F(ClientThreaded, ShutdownRunsInOrder) {
  ConnectInMain();
  StartClient();
  ASSERT_TRUE(server.WaitForClients());
  std::vector<std::string> notes;
  // The notes go to a C++ vector because the Lua state, and any table in it, is gone when they are
  // checked.
  lua::ModuleBuilder(lua(), "probe").Function("note", [&notes](const std::string& s) { notes.push_back(s); });
  lua().DoString("QUIT_PROBE = probe.note");
  // Switched on only so that the shutdown has something to switch off.
  Debuger::EnableLog = true;
  engine::Player::Shutdown();
  // Lua's quit ran once, after the bus was emptied and before the connection was closed.
  EXPECT_EQ(notes, (std::vector<std::string>{"bus empty true", "connected true"}));
  EXPECT_FALSE(LuaHost::Instance().isInit);
  EXPECT_EQ(EventManager::Instance().ListenerCount(EventName::LoadLoginViewComplete), 0u);
  EXPECT_FALSE(LuaGameSocket::GetInstance()->isConnect());
  EXPECT_FALSE(Debuger::EnableLog);
  EXPECT_TRUE(server.WaitForClientClosed());
}

TEST_F(ClientThreaded, LinesOfOtherThreadsGoToTheLogButNotToLua) {
  StartClient();
  lua().DoString("events = {}");
  std::thread([] {
    engine::Log::Error("worker failure");
    engine::Log::Exception("worker exception");
  }).join();
  // The worker has already ended. Two further frames show that its lines are not handed to Lua
  // later from the main thread either.
  Frames(2);
  EXPECT_EQ(Events(), "");
  EXPECT_TRUE(LoggedContaining("worker failure"));
  EXPECT_TRUE(LoggedContaining("worker exception"));
  engine::Log::Error("main failure");
  // The control case: the hook still works for the main thread. This error has no stack, so its
  // empty part leaves two newlines at the end.
  EXPECT_EQ(Events(), "-2|Error\nmain failure\n\n");
}

}  // namespace
