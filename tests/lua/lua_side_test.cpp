/*
 * Loads the event and start scripts into a fresh interpreter, starts the Lua side, and checks how
 * events call their listeners and how the frame functions keep time.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/lua_harness.h"
#include "support/temp_dir.h"

namespace {

// The binding layer's own Lua files, read from the source tree as the bundle would serve them.
class LuaSideTest : public ::testing::Test {
 protected:
  // The files are added before StartLuaSide so that the interpreter can find them. They are keyed
  // without the extension, which is added just for reading from disk.
  void SetUp() override {
    std::filesystem::path root = std::filesystem::path(QRVA_SOURCE_DIR) / "src/lua/lua";
    for (const char* f : {"binding/event", "binding/start"})
      lua.AddFile(f, qrva::test::TempDir::Read(root / (std::string(f) + ".lua")));
    lua.state().StartLuaSide();
  }
  qrva::test::LuaHarness lua;
};

// Two updates of 0.5 bring Time.time to 1 and the frame count to 2. The second argument of Add is
// passed to the listener as self, so hits lands on FixedUpdateBeat.
TEST_F(LuaSideTest, EntriesFireTheBeatsAndKeepTime) {
  EXPECT_EQ(lua.RunJoined(R"(
    local n = 0
    UpdateBeat:Add(function() n = n + 1 end)
    FixedUpdateBeat:Add(function(self) self.hits = (self.hits or 0) + 1 end, FixedUpdateBeat)
    Update(0.5, 0.25); Update(0.5, 0.25); FixedUpdate(0.02); LateUpdate()
    record(n, Time.frameCount, Time.deltaTime, Time.unscaledDeltaTime, Time.time, Time.fixedDeltaTime, FixedUpdateBeat.hits)
  )"),
            "2 2 0.5 0.25 1 0.02 1");
}

// A listener removed during a firing is skipped at once, while an added one waits for the next
// firing. The first firing gives a, the second a and c, and two c listeners plus a make the count
// 3.
TEST_F(LuaSideTest, ChangesDuringAFiringTakeEffectNextTime) {
  EXPECT_EQ(lua.RunJoined(R"(
    local ev, order = event("test"), {}
    local h2
    ev:Add(function()
      order[#order + 1] = "a"
      ev:RemoveListener(h2)
      ev:Add(function() order[#order + 1] = "c" end)
    end)
    h2 = ev:Add(function() order[#order + 1] = "b" end)
    ev(); ev()
    record(table.concat(order), ev:Count())
  )"),
            "aac 3");
  // Adding one function twice keeps two entries, and Remove takes away one of them.
  EXPECT_EQ(lua.RunJoined(R"(
    local ev = event("x")
    local f = function() end
    ev:Add(f); ev:Add(f); ev:Remove(f)
    record(ev:Count())
    ev:Clear()
    record(ev:Count())
  )"),
            "1 0");
}

TEST_F(LuaSideTest, ListenerErrorEndsTheFiringAndLeavesTheEventUsable) {
  std::string err = lua.RunError(R"(
    UpdateBeat:Add(function() error("beat failed") end)
    Update(0.1, 0.1)
  )");
  EXPECT_NE(err.find("beat failed"), std::string::npos);
  EXPECT_EQ(lua.RunJoined("UpdateBeat:Clear(); local ok = 0; UpdateBeat:Add(function() ok = ok + 1 end); Update(0.1, 0.1); record(ok)"),
            "1");
}

}  // namespace
