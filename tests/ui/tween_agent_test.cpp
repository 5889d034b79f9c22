// TweenAgent from Lua: the real runtime with every class registered, frames of 0.1 s.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/ui/ui_types.h"
#include "support/engine_test.h"
#include "support/lua_harness.h"

namespace {

// The Lua harness is a member, so it exists before SetUp registers the UI types. The tests need
// those types to find components by name, such as 'CanvasGroup' and 'Image'.
class TweenAgentTest : public qrva::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterUiTypes();
  }
  qrva::test::LuaHarness lua{true};
};

TEST_F(TweenAgentTest, ScaleOnceOrLoopedAndCancel) {
  // Both tweens have the same target and length, so the loop flag accounts for the difference in
  // completions.
  lua.Run(R"(
    once, looped = GameObject.New('once'), GameObject.New('looped')
    n = { once = 0, looped = 0, updates = 0 }
    TweenAgent.scale(once, Vector3.New(2, 2, 2), 0.2, function() n.once = n.once + 1 end, nil, false)
    TweenAgent.scale(looped, Vector3.New(2, 2, 2), 0.2, function() n.looped = n.looped + 1 end,
                     function(v) n.updates = n.updates + 1 last = v end, true)
  )");
  Frames(10, 0.1);
  // Ten frames are one second, or five rounds of the looped tween. It calls its update function
  // once a frame and its completion not at all.
  EXPECT_EQ(lua.RunJoined("record(n.once, n.looped, n.updates, once.transform.localScale.x, getmetatable(last) == Vector3)"),
            "1 0 10 2 true");
  lua.Run("TweenAgent.cancel(looped)");
  // The update count must stay at 10, which shows that cancelling ends a loop.
  Frames(3, 0.1);
  EXPECT_EQ(lua.RunJoined("record(n.looped, n.updates)"), "0 10");
}

TEST_F(TweenAgentTest, FadeAddsAGroupAndStartsFromFrom) {
  lua.Run(R"(
    go = GameObject.New('panel')
    seen = {}
    TweenAgent.fade(go, 0, 1, 0.4, nil, function(a) seen[#seen + 1] = a end)
    group = go:GetComponent('CanvasGroup')
  )");
  // Checked before any frame: the group is added and set to the start value by the call itself, so
  // the panel does not show at full alpha first.
  EXPECT_EQ(lua.RunJoined("record(group ~= nil, group.alpha)"), "true 0");
  // Each frame is a quarter of 0.4 s, which gives 0.25 and then 0.5.
  Frames(2, 0.1);
  EXPECT_EQ(lua.RunJoined("record(#seen, seen[1], seen[2], group.alpha)"), "2 0.25 0.5 0.5");
}

TEST_F(TweenAgentTest, EaseDelayStartsLateAndOnlyTheGivenFunctionRuns) {
  lua.Run(R"(
    go = GameObject.New('m')
    done = 0
    TweenAgent.moveLocalEaseDelay(go, Vector3.New(10, 0, 0), 0.5, function() done = done + 1 end, nil, 1, 0.5)
    function x() return string.format('%.1f', go.transform.localPosition.x) end
  )");
  // These five frames use up the 0.5 s delay, and the object has not moved yet.
  Frames(5, 0.1);
  EXPECT_EQ(lua.RunJoined("record(x(), done)"), "0.0 0");
  // Two frames into the move, 0.2 of 0.5 s, x is 0.4 * 10 = 4.
  Frames(2, 0.1);
  EXPECT_EQ(lua.RunJoined("record(x(), done)"), "4.0 0");
  Frames(5, 0.1);
  EXPECT_EQ(lua.RunJoined("record(x(), done)"), "10.0 1");
}

TEST_F(TweenAgentTest, CancelDuringATweenCallsNoCompletion) {
  lua.Run(R"(
    go = GameObject.New('m')
    done = 0
    TweenAgent.moveLocalX(go, 5, 1, function() done = done + 1 end, nil)
    TweenAgent.rotateZ(go, 90, 1, function() done = done + 1 end, nil, false)
  )");
  Frames(3, 0.1);
  // One call ends both tweens on the object. It stays where three frames brought it, at 5 * 0.3 =
  // 1.5, and the 20 frames after it run well past both ends.
  lua.Run("TweenAgent.cancel(go)");
  Frames(20, 0.1);
  EXPECT_EQ(lua.RunJoined("record(done, string.format('%.1f', go.transform.localPosition.x))"), "0 1.5");
}

TEST_F(TweenAgentTest, ValueFormsByArgumentTypes) {
  // The kind of the start and end values decides what the update function receives. Several value
  // tweens run on one object without replacing each other.
  lua.Run(R"(
    go = GameObject.New('v')
    got = {}
    local function note(k) return function(v) got[k] = v end end
    TweenAgent.value(go, 0, 10, 0.2, nil, note('number'))
    TweenAgent.value(go, Vector3.New(0, 0, 0), Vector3.New(2, 4, 6), 0.2, nil, note('vector'))
    TweenAgent.value(go, Color.New(0, 0, 0, 0), Color.New(1, 1, 1, 1), 0.2, nil, note('color'))
    TweenAgent.valueEaseDelay(go, 0, 1, 1, nil, note('eased'), 3, 0)
    img = GameObject.New('img')
    img:AddComponent('Image')
    TweenAgent.color(img, Color.New(0, 0, 0, 1), 0.4, nil, note('ratio'))
  )");
  // One frame is half of 0.2 s, hence 5 and (1, 2, 3). The eased tween is at a tenth of its time
  // and gives 0.1 squared, 0.01. A color tween hands over its progress, 0.1 / 0.4 = 0.25, and not
  // a Color.
  Frames(1, 0.1);
  EXPECT_EQ(lua.RunJoined(R"(
    record(got.number, tostring(got.vector), getmetatable(got.color) == Color, got.color.r, string.format('%.2f', got.eased), got.ratio)
  )"),
            "5 (1.00, 2.00, 3.00) true 0.5 0.01 0.25");
}

TEST_F(TweenAgentTest, MissingObjects) {
  EXPECT_NE(lua.RunError("TweenAgent.moveLocal(nil, Vector3.New(1, 1, 1), 1, nil, nil)"), "");
  EXPECT_NE(lua.RunError("TweenAgent.value(nil, 0, 1, 1)"), "");
  // moveRect does nothing for an object without a UI rectangle.
  EXPECT_EQ(lua.RunError("TweenAgent.moveRect(GameObject.New('plain'), Vector3.New(1, 1, 1), 1, 2)"), "");
  EXPECT_EQ(lua.RunJoined("record(TweenAgent.New() ~= nil)"), "true");
}

TEST_F(TweenAgentTest, ARaisingUpdateFunctionIsLogged) {
  lua.Run(R"(
    go = GameObject.New('m')
    calls = 0
    TweenAgent.value(go, 0, 1, 0.2, nil, function() calls = calls + 1 error('bad update') end)
  )");
  // The tween lasts two frames and the function raises in both. The first error therefore does not
  // stop the tween, each one is logged, and the third frame adds no call.
  Frames(3, 0.1);
  EXPECT_EQ(lua.RunJoined("record(calls)"), "2");
  EXPECT_EQ(CountLogged(engine::LogType::Exception), 2);
}

}  // namespace
