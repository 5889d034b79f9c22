// The one Lua host: creates the state, opens the native modules, registers the exported classes,
// runs "Main.lua" and `Main`, starts the frame driver, forwards scene loads, pause, quit and
// engine errors to Lua, and closes the state at shutdown. Driven by Client; main thread only.
#pragma once

#include <memory>
#include <string>

#include "client/lua_frame_driver.h"
#include "core/singleton.h"
#include "lua/lua_ref.h"
#include "lua/lua_state.h"

class LuaHost : public Singleton<LuaHost> {
 public:
  std::unique_ptr<lua::LuaState> luaState;
  LuaFrameDriver* loop = nullptr;
  lua::LuaFunction levelLoaded;       // OnLevelWasLoaded
  lua::LuaFunction applicationPause;  // OnApplicationPause
  lua::LuaFunction applicationQuit;   // OnApplicationQuit
  lua::LuaFunction mdispatchEvent;    // DispatchEvent
  bool isInit = false;

  // The start; any failure propagates (the host is then left without a running driver).
  void Init();
  void Tick();
  void LateTick();
  void FixedTick();
  void OnPause(bool pauseStatus);
  void Shutdown();
  // Calls Lua's DispatchEvent(eventID, content) when it exists. A dispatch that arrives while one
  // is running (an error logged by Lua's own handler coming back through the log hook) is dropped.
  void DispatchEvent(int eventID, const std::string& content);
  // Lua's traceback(msg) as text; msg itself when Lua has no global traceback.
  std::string GetTraceback(const std::string& msg);
  virtual std::string CallTraceError();
  static lua::LuaState* GetMainState();

 protected:
  virtual void InitLoader();
  virtual void LoadLuaFiles();
  virtual void OpenLibs();
  virtual void CallMain();
  virtual void StartMain();
  virtual void Bind();
  virtual void OnLoadFinished();
  void StartLooper();

  LuaHost() = default;

 private:
  friend class Singleton<LuaHost>;
  void OnSceneLoaded(int buildIndex);
  void ReleaseReferences();

  lua::LuaState::ReadFn reader_;
  int sceneLoadedId_ = -1;
  bool dispatching_ = false;
};
