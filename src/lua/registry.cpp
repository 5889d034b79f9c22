#include "lua/registry.h"

#include <algorithm>
#include <utility>

#include "lua/engine_bindings.h"
#include "lua/lua_state.h"

namespace lua {

namespace {
std::vector<std::pair<std::string, RegisterFn>>& Entries() {
  static std::vector<std::pair<std::string, RegisterFn>> e;
  return e;
}
}  // namespace

Registrar::Registrar(const char* name, RegisterFn fn) { Entries().emplace_back(name, fn); }

void RegisterAll(LuaState& s) {
  RegisterEngineClasses(s);
  auto entries = Entries();
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [name, fn] : entries) {
    fn(s);
    lua_settop(s.L(), 0);
  }
}

std::vector<std::string> RegisteredNames() {
  std::vector<std::string> names;
  for (auto& e : Entries()) names.push_back(e.first);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace lua
