// The client: the single instance that owns the game-server connection, starts the Lua host and
// from then on is driven every frame by Client_Main (the connection's pump, then the Lua ticks).
// It hands engine errors and exceptions to Lua as event -2, removes the loading view when Lua says
// the login view is ready, and shuts everything down when the application quits. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "core/singleton.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/routine.h"

class Client_Main;
class LuaGameSocket;
namespace VOVudu::Update {
class UpdatePanel;
}

class Client : public Singleton<Client> {
 public:
  // The event Lua receives engine errors and exceptions under.
  static constexpr int kErrorEventId = -2;
  static constexpr const char* kLoadingTip = "加载资源中，请稍候...";

  engine::Handle<Client_Main> m_clientMain;
  LuaGameSocket* socket = nullptr;
  // Set one frame after the Lua host has started; the per-frame work runs only while it is set.
  bool inited = false;
  static inline std::shared_ptr<VOVudu::Update::UpdatePanel> loadView;

  // The frame-stepped start; a failing Lua start ends it before the listener, the login event and
  // `inited` (the engine logs the failure, which reaches Lua only when DispatchEvent exists).
  engine::Routine Initialize(Client_Main* clientMain);
  void MainLoop();
  void LateTick();
  void FixedTick();
  void OnPause(bool pauseStatus);
  // The engine-log hook: errors and exceptions go to Lua's DispatchEvent as event -2 with the
  // text "<type>\n<message>\n<stack>\n" followed by the Lua host's trace text.
  void getLuaErrorLog(const std::string& logString, const std::string& stackTrace, engine::LogType type);
  // Listener of LoadLoginViewComplete: removes the client's own loading view and the updater's.
  void DestroyView();
  void InitView();
  // The shutdown, in order: event bus, bundle manager, Lua host, connection, log switch.
  void UnInitialize() override;
  Client_Main* ClientMain() const;

  // Whether the engine-log hook is subscribed (it is from the start until the shutdown).
  bool logHookSubscribed() const { return logHookId_ != 0; }
  // Back to the state before any start (a test that starts the client again).
  void Reset();

 private:
  friend class Singleton<Client>;
  Client() = default;

  void SubscribeLogHook();
  void UnsubscribeLogHook();

  int logHookId_ = 0;
  bool inLogHook_ = false;
};
