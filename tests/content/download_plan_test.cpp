// The download plan of the update run (UpdateManager's plan methods): which pack lists a level asks for.
#include <gtest/gtest.h>

#include "content/update_manager.h"
#include "core/game_setting.h"

using VOVudu::Update::UpdateManager;

namespace {

// One case: the inputs and the two lists expected back. Entry i of presentOnly belongs to entry i
// of names.
struct PackRow {
  std::string packInfo;
  int level;
  bool small, normalSmall;
  std::vector<std::string> names;
  std::vector<bool> presentOnly;
};

TEST(UpdatePlan, PackListsByLevelRange) {
  // Ranges up to the one holding the level are listed with false, the next one with true, and
  // later ones are left out. Level 20 lies in 16-39, so 40-45 gets true; level 1 never reaches
  // 40-45. A small package puts its own pack first and turns 1-15 to true.
  const std::string r = "1-15;16-39;40-45";
  const PackRow rows[] = {
      {r, 0, false, false, {"1-15", "16-39"}, {false, true}},
      {r, 1, false, false, {"1-15", "16-39"}, {false, true}},
      {r, 20, false, false, {"1-15", "16-39", "40-45"}, {false, false, true}},
      {r, 45, false, false, {"1-15", "16-39", "40-45"}, {false, false, false}},
      {r, 99, false, false, {"1-15", "16-39", "40-45"}, {false, false, false}},
      {r, 1, true, false, {"fistpacksmall", "1-15", "16-39"}, {false, true, true}},
      {r, 1, false, true, {"normalsmallfirstpack", "1-15", "16-39"}, {false, true, true}},
      {"", 5, false, false, {}, {}},
      {"1-15;x-y;16-39", 1, false, false, {"1-15", "16-39"}, {false, true}},
  };
  for (const auto& row : rows) {
    GameSetting::isSmallPackage = row.small;
    GameSetting::isNormalSmallPackage = row.normalSmall;
    auto plan = UpdateManager::CollectPackLists(row.packInfo, row.level);
    EXPECT_EQ(plan.names, row.names) << row.packInfo << " " << row.level;
    EXPECT_EQ(plan.presentOnly, row.presentOnly) << row.packInfo << " " << row.level;
  }
  // The package flags are static and would otherwise carry over into later tests.
  GameSetting::Reset();
}

}  // namespace
