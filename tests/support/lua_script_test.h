// Scripts run by the client's Lua host from an in-memory Lua bundle (`source`), in a fresh engine
// world with the UI component types registered. A test adds its modules, starts the host and reads
// what the scripts left with Eval; the host is shut down and the bundle removed after it.
#pragma once

#include <memory>
#include <string>

#include "support/engine_test.h"
#include "support/lua_memory_source.h"

namespace qrva::test {

class LuaScriptTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs Main; with tickEachFrame the host also ticks (the update beat) in each frame's update phase.
  void StartHost(bool tickEachFrame = true);
  // Steps frames of dt until the Lua expression `flag` is true; a test failure, and false, when it
  // is not within maxFrames (a budget of game time: the scripts run on the main thread alone).
  bool FramesUntilTrue(const std::string& flag, int maxFrames, double dt = 0.02);
  // The value of a Lua expression as tostring gives it.
  std::string Eval(const std::string& expr);
  // Nothing logged as an exception or an error.
  void ExpectNoErrors();
  // Shuts the host down (an error doing so is ignored) and removes the bundle; once.
  void StopHost();

  std::shared_ptr<LuaMemorySource> source;

 private:
  bool stopped_ = false;
};

}  // namespace qrva::test
