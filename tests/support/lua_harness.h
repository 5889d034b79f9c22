// A Lua state for tests: runs a script with in-memory files and returns what the script passed
// to the global `record(...)`, each value as text (tostring), in order.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "lua/lua_state.h"

namespace qrva::test {

class LuaHarness {
 public:
  // registerAll: also run every registrar (the classes the program exports).
  explicit LuaHarness(bool registerAll = false);

  lua::LuaState& state() { return state_; }
  lua_State* L() { return state_.L(); }

  // Files the state reads through its file hook (dofile names and module paths a/b/c).
  void AddFile(const std::string& name, const std::string& code) { files_[name] = code; }
  // Files the hook was asked for, in order.
  const std::vector<std::string>& reads() const { return reads_; }

  // Runs the code and returns what it recorded; a Lua error throws lua::LuaException.
  std::vector<std::string> Run(const std::string& code);
  // The recorded values joined by spaces (a short form for one-line checks).
  std::string RunJoined(const std::string& code);
  // Runs the code and returns the error text (empty when it ran without error).
  std::string RunError(const std::string& code);

 private:
  lua::LuaState state_;
  std::map<std::string, std::string> files_;
  std::vector<std::string> reads_;
  std::vector<std::string> recorded_;
};

}  // namespace qrva::test
