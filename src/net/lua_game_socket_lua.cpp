// Lua face of LuaGameSocket (the one connection, from GetInstance) and hostlib.ReadBuff, which
// reads the fields of the message being delivered (NowBuff) by a format string.
#include <lua.hpp>

#include "lua/class_builder.h"
#include "lua/lua_exception.h"
#include "lua/lua_ref.h"
#include "lua/registry.h"
#include "net/lua_game_socket.h"
#include "net/read_buff_format.h"

namespace {

// The empty deleter makes dropping the last shared_ptr a no-op. Each call builds its own control
// block around the one object, so use counts taken from two such pointers are unrelated.
std::shared_ptr<LuaGameSocket> Instance() {
  // The instance lives for the whole process; Lua's hold on it must never delete it.
  return std::shared_ptr<LuaGameSocket>(LuaGameSocket::GetInstance(), [](LuaGameSocket*) {});
}

// A Lua function that tests false leaves its std::function empty, so the socket receives an empty
// callback instead of a wrapper around nothing. Otherwise the lambda owns the moved-in function
// for as long as the callback lives.
void SetCallBackFunc(LuaGameSocket& socket, lua::LuaFunction errorFn, lua::LuaFunction msgFn) {
  LuaGameSocket::ErrorCallback onError;
  LuaGameSocket::MsgCallback onMsg;
  if (errorFn) onError = [f = std::move(errorFn)](int code, const std::string& text) { f(code, text); };
  if (msgFn) onMsg = [f = std::move(msgFn)](int cmd, const std::shared_ptr<ByteBuffer>& body) { f(cmd, body); };
  socket.SetCallBackFunc(std::move(onError), std::move(onMsg));
}

class LuaStackOutput : public ReadBuffOutput {
 public:
  explicit LuaStackOutput(lua_State* L) : L_(L) {}
  void Boolean(bool v) override {
    Room();
    lua_pushboolean(L_, v);
  }
  void Number(double v) override {
    Room();
    lua_pushnumber(L_, v);
  }
  void String(std::string&& v) override {
    Room();
    lua_pushlstring(L_, v.data(), v.size());
  }

 private:
  // Lua grants a C function only a limited number of free slots, so a long format must ask before
  // each push. The exception ends up in ReadBuffFormat's catch, which returns the count reached so
  // far; pushes and count therefore still agree.
  void Room() {
    if (!lua_checkstack(L_, 1)) throw std::runtime_error("ReadBuff: too many values for the Lua stack");
  }
  lua_State* L_;
};

// The strict type test also refuses numbers, which lua_tolstring would otherwise convert in place.
// The format view stays valid because argument 1 remains on the stack. The returned count tells
// Lua how many of the top values are results: "is" on a sufficient body yields two.
int ReadBuff(lua_State* L) {
  if (lua_type(L, 1) != LUA_TSTRING) throw lua::ArgError("bad argument #1 to 'ReadBuff' (string expected)");
  size_t n;
  const char* format = lua_tolstring(L, 1, &n);
  LuaStackOutput out(L);
  return ReadBuffFormat(LuaGameSocket::NowBuff.get(), std::string_view(format, n), out);
}

void Register(lua::LuaState& s) {
  lua::ClassBuilder<LuaGameSocket>(s, "LuaGameSocket")
      .StaticFunction("GetInstance", &Instance)
      .Method("SetCallBackFunc", &SetCallBackFunc)
      .Method("resetSocket", &LuaGameSocket::resetSocket)
      .Method("Closed", &LuaGameSocket::Closed)
      .Method("connect", &LuaGameSocket::connect)
      .Method("SendMessage", &LuaGameSocket::SendMessage)
      .Method("updateMSG", &LuaGameSocket::updateMSG)
      .Method("dispatchMsgByLua", &LuaGameSocket::dispatchMsgByLua)
      .Property("debug_nohandler", &LuaGameSocket::debug_nohandler)
      .Property("isConnect", &LuaGameSocket::isConnect)
      .StaticProperty("NowBuff", &LuaGameSocket::NowBuff);
  lua::ModuleBuilder(s, "hostlib").RawFunction("ReadBuff", &ReadBuff);
}

lua::Registrar registrar("LuaGameSocket", Register);

}  // namespace
