/*
 * Ticks the frame driver on a harness state and counts native objects to see that those collected
 * by Lua are destroyed. SetUp registers both binding scripts before StartLuaSide and sets the
 * driver's state before Start. The driver is a singleton, so TearDown destroys it while the
 * harness state it points to still exists.
 */
#include "client/lua_frame_driver.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "lua/class_builder.h"
#include "support/lua_harness.h"
#include "support/temp_dir.h"

namespace {

struct Scrap {
  static inline int alive = 0;
  Scrap() { ++alive; }
  ~Scrap() { --alive; }
};

class LuaFrameDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::path root = std::filesystem::path(QRVA_SOURCE_DIR) / "src/lua/lua";
    for (const char* f : {"binding/event", "binding/start"})
      lua.AddFile(f, qrva::test::TempDir::Read(root / (std::string(f) + ".lua")));
    lua.state().StartLuaSide();
    lua::ClassBuilder<Scrap>(lua.state(), "Scrap").Constructor<>();
    driver.luaState = &lua.state();
    driver.Start();
  }
  void TearDown() override { driver.Destroy(); }
  qrva::test::LuaHarness lua;
  LuaFrameDriver& driver = LuaFrameDriver::Instance();
};

// Objects Lua collected are released at every tick, also when an update listener keeps raising.
TEST_F(LuaFrameDriverTest, CollectedObjectsAreReleasedWhateverTheTickGives) {
  for (bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "failing ticks" : "good ticks");
    lua.Run(std::string("fail = ") + (failing ? "true" : "false"));
    lua.Run(R"(
      UpdateBeat:Clear()
      UpdateBeat:Add(function()
        for i = 1, 100 do Scrap.New() end
        collectgarbage()
        if fail then error("tick failed") end
      end)
    )");
    for (int i = 0; i < 50; ++i) {
      if (failing) EXPECT_THROW(driver.Tick(), lua::LuaException);
      else driver.Tick();
      // Checked after a raising tick too: the queue of collected objects must be empty even when
      // the update listener throws.
      ASSERT_EQ(lua.state().PendingObjectCount(), 0u) << "tick " << i;
    }
    // With the listener gone, the next tick cannot raise in the failing round, and it releases
    // whatever this last collection found.
    lua.Run("UpdateBeat:Clear(); collectgarbage()");
    driver.Tick();
    EXPECT_EQ(Scrap::alive, 0);
    EXPECT_EQ(lua_gettop(lua.L()), 0);
  }
}

}  // namespace
