// Where each `<class>_lua.cpp` puts its registration function, so the host registers every
// exported class without a central list:
//
//   static void Register(lua::LuaState& s) { lua::ClassBuilder<ByteBuffer>(s, "ByteBuffer")...; }
//   static lua::Registrar registrar("ByteBuffer", Register);
#pragma once

#include <string>
#include <vector>

namespace lua {

class LuaState;
using RegisterFn = void (*)(LuaState&);

class Registrar {
 public:
  Registrar(const char* name, RegisterFn fn);
};

// Runs every registration function, in name order so every run registers alike.
void RegisterAll(LuaState& s);
// The names registered (tests, diagnostics).
std::vector<std::string> RegisteredNames();

}  // namespace lua
