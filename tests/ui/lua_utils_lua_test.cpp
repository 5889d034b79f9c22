/*
 * Checks from Lua that LuaUtils finds an asset's table entry regardless of letter case, and
 * answers nil or an empty text when there is none.
 */
#include <gtest/gtest.h>

#include "content/update_manager.h"
#include "support/lua_harness.h"

namespace {

TEST(LuaUtilsLua, AssetLookups) {
  auto& table = VOVudu::Update::UpdateManager::AssetMd5Info();
  table.Clear();
  table.Add({"ui/a.assetbundle", "1", "m1"});
  qrva::test::LuaHarness lua(true);
  EXPECT_EQ(lua.RunJoined(R"(
    local U = Assets.Code._Manager.LuaUtils
    record(U.ChangeAssetPath("UI/A.assetbundle"), U.ChangeAssetPath("none"), U.GetAssetMD5("/no/such/file") == "")
  )"), "m1 nil true");
  // The table outlives this test, so its row must go.
  table.Clear();
}

}  // namespace
