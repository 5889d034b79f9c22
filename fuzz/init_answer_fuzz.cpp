// The init answer as start-up reads it: the answer text (plain, or with enciphered data under a
// key), the addresses taken from its data, and the data read from Lua as GameURL.data. The first
// byte chooses whether the data is enciphered.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "client/init_request.h"
#include "content/string_encrypt.h"
#include "core/game_url.h"
#include "lua/lua_exception.h"
#include "lua/lua_state.h"
#include "lua/registry.h"

namespace {

constexpr const char* kKey = "fuzzKey8";

lua::LuaState& Lua() {
  static lua::LuaState* state = [] {
    auto* s = new lua::LuaState();
    lua::RegisterAll(*s);
    return s;
  }();
  return *state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bool enciphered = (data[0] & 1) != 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  auto result = InitResponse::Read(text, enciphered ? kKey : "", [](const std::string& t, const std::string& k) {
    return Assets::Plugins::Scripts::StringEncrypt::DecryptStr(t, k);
  });
  if (result.outcome == InitResponse::Outcome::Taken && !result.data.is_object()) std::abort();
  if (result.outcome != InitResponse::Outcome::Taken) return 0;
  std::string apk;
  InitResponse::Take(result.data, &apk);
  try {
    // Reading and writing the document back from Lua walks every level of it.
    Lua().DoString("local d = GameURL.data; if type(d) == 'table' then GameURL.data = d end");
  } catch (const lua::LuaException&) {
    // A document Lua refuses is an error for the script, which is fine; a crash is not.
  }
  GameURL::Reset();
  return 0;
}
