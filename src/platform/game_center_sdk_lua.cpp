// Lua face of GameCenterSDK: its state, its callback slots and its operations.
#include "lua/class_builder.h"
#include "lua/registry.h"
#include "platform/callback_slot_lua.h"
#include "platform/game_center_sdk.h"

namespace {

using G = GameCenterSDK;

template <G::CallBackEvent G::*slot>
void AddSlot(lua::ClassBuilder<G>& b, const char* name) {
  b.Property(
      name, [](G& g, lua_State* L) { return platform_lua::LuaFunctionOf(L, g.*slot); },
      [](G& g, lua::LuaFunction f) { g.*slot = platform_lua::StringSlot(std::move(f)); });
}

template <class Fn, Fn G::*slot>
void AddArraySlot(lua::ClassBuilder<G>& b, const char* name) {
  b.Property(
      name, [](G& g, lua_State* L) { return platform_lua::LuaFunctionOf(L, g.*slot); },
      [](G& g, lua::LuaFunction f) { g.*slot = platform_lua::StringsSlot(std::move(f)); });
}

void Register(lua::LuaState& s) {
  lua::ClassBuilder<G> b(s, "GameCenterSDK");
  b.Property("GameCenterState", &G::GameCenterState);
  AddSlot<&G::loginCallbackEvent>(b, "loginCallbackEvent");
  AddSlot<&G::reportScoreCallBackEvent>(b, "reportScoreCallBackEvent");
  AddSlot<&G::reportProgressCallbackEvent>(b, "reportProgressCallbackEvent");
  AddArraySlot<G::AchievementsLoadCallbackEvent, &G::achievementsLoadCallbackEvent>(b, "achievementsLoadCallbackEvent");
  AddArraySlot<G::AchievementDesLoadCallbackEvent, &G::achievementsDesLoadCallbackEvent>(
      b, "achievementsDesLoadCallbackEvent");
  b.Method("InitGameCenter", &G::InitGameCenter)
      .Method("ShowAchievementsUI", &G::ShowAchievementsUI)
      .Method("ShowLeaderboardUI", &G::ShowLeaderboardUI)
      .Method("ReportScore", &G::ReportScore)
      .Method("ReportProgress", &G::ReportProgress)
      .Method("LoadAchievements", &G::LoadAchievements)
      .Method("LoadAchievementDes", &G::LoadAchievementDes);
}

lua::Registrar registrar("GameCenterSDK", Register);

}  // namespace
