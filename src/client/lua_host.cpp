#include "client/lua_host.h"

#include "client/hostlib.h"
#include "client/lua_host_config.h"
#include "client/lua_manager.h"
#include "engine/scene.h"
#include "lua/native_modules.h"
#include "lua/registry.h"
#include "ui/lua_utils.h"

using VOVudu::Manager::LuaManager;

void LuaHost::InitLoader() {
  reader_ = [](const std::string& name) { return LuaManager::ReadFile(name); };
}

void LuaHost::OpenLibs() { lua::OpenNativeModules(luaState->L(), LuaHostConfig::openLuaSocket); }

void LuaHost::Bind() { lua::RegisterAll(*luaState); }

void LuaHost::Init() {
  InitLoader();
  luaState = std::make_unique<lua::LuaState>();
  luaState->SetFileHook(reader_, [] { LuaManager::Dispose(); });
  luaState->AddSearchPath(LuaHostConfig::luaDir());
  luaState->AddSearchPath(LuaHostConfig::luaResDir());
  luaState->SetFullPathChunkNames(LuaHostConfig::openLuaDebugger);
  RegisterHostlib(*luaState);
  OpenLibs();
  lua_settop(luaState->L(), 0);
  Bind();
  // The ui layer logs some script faults with the traceback of the Lua code that caused them.
  Assets::Code::_Manager::LuaUtils::tracebackHook = [](const std::string& msg) { return Instance().GetTraceback(msg); };
  LoadLuaFiles();
  sceneLoadedId_ = engine::SceneManager::AddSceneLoaded([this](const engine::Scene& s) { OnSceneLoaded(s.buildIndex); });
  isInit = true;
}

void LuaHost::LoadLuaFiles() { OnLoadFinished(); }

void LuaHost::OnLoadFinished() {
  luaState->StartLuaSide();
  StartMain();
  StartLooper();
}

void LuaHost::StartMain() {
  luaState->DoFile("Main.lua");
  levelLoaded = luaState->GetFunction("OnLevelWasLoaded");
  mdispatchEvent = luaState->GetFunction("DispatchEvent");
  applicationPause = luaState->GetFunction("OnApplicationPause");
  applicationQuit = luaState->GetFunction("OnApplicationQuit");
  CallMain();
}

void LuaHost::CallMain() {
  lua::LuaFunction main = luaState->GetFunction("Main");
  if (!main) throw lua::LuaException("Lua function Main not exists");
  main.Call();
  main.Release();
}

void LuaHost::StartLooper() {
  LuaFrameDriver& driver = LuaFrameDriver::Instance();
  driver.luaState = luaState.get();
  driver.Start();
  loop = &driver;
}

void LuaHost::OnSceneLoaded(int buildIndex) {
  if (levelLoaded) levelLoaded.Call(buildIndex);
}

void LuaHost::Tick() {
  if (loop) loop->Tick();
}

void LuaHost::LateTick() {
  if (loop) loop->LateTick();
  LuaManager::Tick();
}

void LuaHost::FixedTick() {
  if (loop) loop->FixedTick();
}

void LuaHost::OnPause(bool pauseStatus) {
  if (applicationPause) applicationPause.Call(pauseStatus);
}

void LuaHost::DispatchEvent(int eventID, const std::string& content) {
  if (!mdispatchEvent || dispatching_) return;
  dispatching_ = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{dispatching_};
  mdispatchEvent.Call(eventID, content);
}

std::string LuaHost::GetTraceback(const std::string& msg) {
  if (!luaState || !luaState->IsAlive()) return msg;
  lua::LuaFunction traceback = luaState->GetFunction("traceback");
  if (!traceback) return msg;
  lua::LuaRef result = traceback.Call<lua::LuaRef>(msg);
  lua_State* L = luaState->L();
  result.Push(L);
  size_t n = 0;
  const char* s = lua_tolstring(L, -1, &n);
  std::string text = s ? std::string(s, n) : std::string();
  lua_pop(L, 1);
  return text;
}

std::string LuaHost::CallTraceError() { return {}; }

lua::LuaState* LuaHost::GetMainState() {
  LuaHost& host = Instance();
  return host.luaState && host.luaState->IsAlive() ? host.luaState.get() : nullptr;
}

void LuaHost::ReleaseReferences() {
  levelLoaded.Release();
  applicationPause.Release();
  applicationQuit.Release();
  mdispatchEvent.Release();
}

void LuaHost::Shutdown() {
  // A failing OnApplicationQuit is raised to the caller, but only after the state is closed:
  // nothing may keep calling into a state that is half shut down.
  std::exception_ptr quitError;
  if (applicationQuit && luaState && luaState->IsAlive()) {
    try {
      applicationQuit.Call();
    } catch (...) {
      quitError = std::current_exception();
    }
  }
  if (loop) {
    loop->Destroy();
    loop = nullptr;
  }
  if (luaState) {
    if (sceneLoadedId_ >= 0) engine::SceneManager::RemoveSceneLoaded(sceneLoadedId_);
    sceneLoadedId_ = -1;
    std::unique_ptr<lua::LuaState> state = std::move(luaState);
    ReleaseReferences();
    state->Dispose();
  }
  ReleaseReferences();
  isInit = false;
  dispatching_ = false;
  if (quitError) std::rethrow_exception(quitError);
}
