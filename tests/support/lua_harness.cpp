/*
 * Couples a Lua state to two C++ containers: the file hook answers from a map, and the global
 * record is a C closure that appends to a vector. Both reach the harness through a raw pointer to
 * it, one by capture and one as an upvalue, so the object has to stay at one address while scripts
 * run. Run empties the vector first, and the other two runners go through Run.
 */
#include "lua_harness.h"

#include "lua/registry.h"

namespace qrva::test {

LuaHarness::LuaHarness(bool registerAll) {
  state_.SetFileHook([this](const std::string& name) -> std::optional<std::string> {
    // Noted before the lookup, so names that are not in the map appear in reads() too.
    reads_.push_back(name);
    auto it = files_.find(name);
    if (it == files_.end()) return std::nullopt;
    return it->second;
  });
  if (registerAll) lua::RegisterAll(state_);
  // record(...) appends tostring() of each argument.
  lua_pushlightuserdata(L(), this);
  lua_pushcclosure(
      L(),
      [](lua_State* L) -> int {
        auto* self = static_cast<LuaHarness*>(lua_touserdata(L, lua_upvalueindex(1)));
        int n = lua_gettop(L);
        for (int i = 1; i <= n; ++i) {
          lua_getglobal(L, "tostring");
          lua_pushvalue(L, i);
          lua_call(L, 1, 1);
          size_t len;
          const char* s = lua_tolstring(L, -1, &len);
          self->recorded_.emplace_back(s ? std::string(s, len) : std::string("?"));
          lua_pop(L, 1);
        }
        return 0;
      },
      1);
  lua_setglobal(L(), "record");
}

std::vector<std::string> LuaHarness::Run(const std::string& code) {
  recorded_.clear();
  state_.DoString(code, "=test");
  return recorded_;
}

std::string LuaHarness::RunJoined(const std::string& code) {
  std::string out;
  for (const auto& s : Run(code)) out += (out.empty() ? "" : " ") + s;
  return out;
}

std::string LuaHarness::RunError(const std::string& code) {
  try {
    Run(code);
  } catch (const lua::LuaException& e) {
    return e.what();
  }
  return {};
}

}  // namespace qrva::test
