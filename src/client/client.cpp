#include "client/client.h"

#include <cstdio>
#include <exception>

#include "client/client_app.h"
#include "client/client_main.h"
#include "client/lua_host.h"
#include "content/asset_bundle_manager.h"
#include "content/update_panel.h"
#include "core/debuger.h"
#include "core/event_manager.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "net/lua_game_socket.h"

engine::Routine Client::Initialize(Client_Main* clientMain) {
  m_clientMain = engine::HandleOf(clientMain);
  EventManager::Instance().Initialize();
  socket = LuaGameSocket::GetInstance();
  SubscribeLogHook();
  try {
    LuaHost::Instance().Init();
  } catch (const std::exception& e) {
    // Without Lua the game cannot start: the program ends with its own status, and the state
    // that half started is closed (the quit will not: the client never ran).
    ClientApp::EndStart(ClientApp::kStartStuckExitCode, std::string("the Lua start failed: ") + e.what());
    try {
      LuaHost::Instance().Shutdown();
    } catch (const std::exception& closing) {
      engine::Log::Error(std::string("Client: closing Lua after the failed start: ") + closing.what());
    }
    throw;
  }
  EventManager::Instance().AddEventListener(EventName::LoadLoginViewComplete,
                                            EventListener::Bind(this, &Client::DestroyView));
  EventManager::Instance().DispatchEvent(EventName::LoginStart);
  co_await engine::NextFrame{};
  inited = true;
}

void Client::MainLoop() {
  if (socket) socket->updateMSG();
  LuaHost::Instance().Tick();
}

void Client::LateTick() { LuaHost::Instance().LateTick(); }

void Client::FixedTick() { LuaHost::Instance().FixedTick(); }

void Client::OnPause(bool pauseStatus) { LuaHost::Instance().OnPause(pauseStatus); }

void Client::getLuaErrorLog(const std::string& logString, const std::string& stackTrace, engine::LogType type) {
  if (type != engine::LogType::Error && type != engine::LogType::Exception) return;
  // A failure of Lua's own handler is logged below; that line must not come back here.
  if (inLogHook_) return;
  LuaHost& host = LuaHost::Instance();
  if (!LuaHost::GetMainState()) return;
  inLogHook_ = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{inLogHook_};
  std::string text = std::string(engine::LogTypeName(type)) + "\n" + logString + "\n" + stackTrace + "\n";
  try {
    text += host.CallTraceError();
    host.DispatchEvent(kErrorEventId, text);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Client: Lua DispatchEvent failed: ") + e.what());
  }
}

void Client::DestroyView() {
  if (loadView) {
    loadView->Destory();
    loadView.reset();
  }
  if (auto panel = engine::GameObject::Find("UpdatePanel")) engine::GameObject::Destroy(panel.get());
}

void Client::InitView() {
  if (!loadView) loadView = std::make_shared<VOVudu::Update::UpdatePanel>();
  loadView->InitView(false, kLoadingTip, 0);
}

void Client::UnInitialize() {
  inited = false;
  EventManager::Instance().RemoveAllEvent();
  VOVudu::Manager::AssetBundleManager::UnInitialize();
  // A failing Lua quit handler must not leave the connection open: the remaining steps run and
  // the failure is logged at the end, when Lua can no longer be reached.
  std::exception_ptr quitError;
  try {
    LuaHost::Instance().Shutdown();
  } catch (...) {
    quitError = std::current_exception();
  }
  UnsubscribeLogHook();
  if (socket) {
    socket->Closed();
    // Its Lua functions belong to the closed state.
    socket->SetCallBackFunc(nullptr, nullptr);
  }
  Debuger::EnableLog = false;
  if (quitError) {
    try {
      std::rethrow_exception(quitError);
    } catch (const std::exception& e) {
      engine::Log::Exception(e);
    } catch (...) {
      engine::Log::Exception("Client: unknown failure in the Lua shutdown");
    }
  }
}

Client_Main* Client::ClientMain() const { return m_clientMain.get(); }

void Client::SubscribeLogHook() {
  if (logHookId_ != 0) return;
  // Lua hears of main-thread lines only; lines of worker threads go to the log alone.
  logHookId_ = engine::Log::AddMainThreadMessageCallback(
      [this](const std::string& message, const std::string& stack, engine::LogType type) {
        getLuaErrorLog(message, stack, type);
      });
}

void Client::UnsubscribeLogHook() {
  if (logHookId_ == 0) return;
  engine::Log::RemoveMessageCallback(logHookId_);
  logHookId_ = 0;
}

void Client::Reset() {
  UnsubscribeLogHook();
  m_clientMain = {};
  socket = nullptr;
  inited = false;
  inLogHook_ = false;
  loadView.reset();
}
