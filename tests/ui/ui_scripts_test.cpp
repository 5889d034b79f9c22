// Scripts from the Lua bundle (tests/ui/scripts), started by the Lua host: a recycling list
// dragged to its end and back, tabs switched, hidden and locked, tweens of both kinds, the utility
// facade's listeners, hit tests and grey images, transforms set and read through the facade, a model
// and navigation links dressed through it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/lua_script_test.h"

namespace {

std::string ReadScript(const std::string& name) {
  std::ifstream in(std::string(QRVA_SOURCE_DIR) + "/tests/ui/scripts/" + name + ".lua");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class UiScripts : public qrva::test::LuaScriptTest {
 protected:
  // Starts the host with `module` (ui.<name>) as the test table T, built by T.Build when it has
  // one and stepped by T.Update each frame, and runs frames until T.done (at most maxFrames).
  void Start(const std::string& name, int maxFrames) {
    source->Add("ui_" + name, ReadScript("ui_" + name));
    source->Add("main", "T = require 'ui." + name + "'\nfunction Main() if T.Build then T.Build() end UpdateBeat:Add(T.Update) end");
    StartHost();
    ASSERT_TRUE(FramesUntilTrue("T.done", maxFrames, 1.0 / 32));
  }
};

TEST_F(UiScripts, ListDraggedToItsEndAndBack) {
  Start("listtest", 3000);
  EXPECT_EQ(Eval("T.Check()"), "ok 54490 0");
  ExpectNoErrors();
}

TEST_F(UiScripts, TabsByIndexAndTag) {
  Start("tabtest", 100);
  // A hidden tab leaves its toggle group, so a click on tab 0 leaves hidden tab 2 on; showing it
  // and selecting it by index turns tab 0 off again.
  EXPECT_EQ(Eval("table.concat(T.log, ', ')"),
            "index 1, index 1 on 010 shown 010, turned tag2, tag2 on 001 shown 001, hide 2 on 001 shown 001, "
            "locked click on 001 shown 001, index 0, click tag0, click 0 on 101 shown 101, cur tag0 0, index 2, "
            "show 2 on 001 shown 001, turned nil");
  ExpectNoErrors();
}

TEST_F(UiScripts, TweensOfBothKinds) {
  Start("tweentest", 100);
  EXPECT_EQ(Eval("table.concat(T.log, ', ') .. ' | ' .. table.concat(T.seen, ' ')"),
            "tweening true, scale done 2.00, value done, list done Item2, move done, fade done | "
            "0.25 0.50 0.00 0.75 0.63 1.00 2.50 5.63 10.00");
  ExpectNoErrors();
}

TEST_F(UiScripts, UtilityListenersHitTestsAndGreyImages) {
  Start("clickgreytest", 100);
  EXPECT_EQ(Eval("table.concat(T.log, ', ')"),
            "click Btn, click Btn, lone Lone, slider 0.25, slider 0.75, no finger false, stacked true true true, "
            "one false false true, greyed UI/DefaultGray UI/DefaultGray 0 false, restored own own 1 true");
  ExpectNoErrors();
}

TEST_F(UiScripts, TransformsThroughLuaUtils) {
  Start("transformtest", 20);
  EXPECT_EQ(Eval("table.concat(T.log, ', ')"),
            "placed 11 5 0, turned 10 5 -1 facing 1 0 0, back 0 0 0 at 11 5 0, "
            "scaled 12 5 0 vector 2 0 0 quat 0 0 0 1, found Hand arm 1 other 0 none -1 zeros 0 0 0, "
            "hand active false, rotate true 45, missing child raised true, flag false");
  ExpectNoErrors();
}

TEST_F(UiScripts, ModelAndNavigationThroughLuaUtils) {
  Start("modeltest", 10);
  EXPECT_EQ(Eval("table.concat(T.log, ', ')"),
            "clip attack nil, legacy attack true 1, culling 1, shadow Custom/Object_UIshadow false 2, alpha 0.40, "
            "normal Custom/MainPlayer, material 0.5 2 3 2 2 1 0.5, bones 2 Spine true, released 0, "
            "links OffMeshLinkParent 6 true true, link Gap_Start 3 false 2, walker 7 10");
  // The missing bone is logged once, with the script's traceback from the host.
  EXPECT_EQ(CountLogged(engine::LogType::Exception), 0);
  ASSERT_EQ(CountLogged(engine::LogType::Error), 1);
  for (auto& [type, line] : logged)
    if (type == engine::LogType::Error) {
      EXPECT_EQ(line.rfind("找不到骨骼Root/Tail\nstack traceback:", 0), 0u) << line;
      EXPECT_NE(line.find("in function 'models'"), std::string::npos) << line;
    }
}

}  // namespace
