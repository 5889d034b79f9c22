/*
 * Checks the tween engine from the easing formulas up to the properties that tweens write. A tween
 * is started through Tweens, configured by chained setters and then stepped once per frame after
 * the Update callbacks, so the tests run frames of 0.1 s and compare the values reached. They also
 * fix the life cycle: delay, repeats, completion, cancelling, and the end of a tween along with
 * its object.
 */
#include "engine/tween.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_test.h"

namespace {

using engine::GameObject;
using engine::Tweens;

using TweenTest = qrva::test::EngineTest;

TEST_F(TweenTest, EasingTable) {
  // {ease, t, expected}: the formulas of the table in tween.h at a few points.
  struct Row {
    int ease;
    float t;
    float expected;
  };
  // Numbers such as 0, 35 and -1 give t back unchanged. Some eases leave the range 0 to 1 on the
  // way, as 26 does with -0.0877 at one half, so callers can't rely on a clamped result.
  const Row rows[] = {
      {1, 0.3f, 0.3f},       {2, 0.5f, 0.75f},       {3, 0.5f, 0.25f},        {4, 0.25f, 0.125f},
      {4, 0.75f, 0.875f},    {5, 0.5f, 0.125f},      {6, 0.5f, 0.875f},       {8, 0.5f, 0.0625f},
      {9, 0.5f, 0.9375f},    {11, 0.5f, 0.03125f},   {12, 0.5f, 0.96875f},    {14, 0.5f, 0.292893f},
      {15, 0.5f, 0.707107f}, {17, 0.5f, 0.03125f},   {18, 0.5f, 0.96875f},    {20, 0.5f, 0.133975f},
      {24, 0.5f, 0.765625f}, {23, 0.5f, 0.234375f},  {26, 0.5f, -0.0876975f}, {27, 0.5f, 1.0876975f},
      {29, 0.5f, -0.015625f}, {30, 0.5f, 1.015625f}, {32, 0.5f, 1.051016f},   {33, 0.1f, 0.529007f},
      {34, 0.25f, 0.397748f}, {37, 0.25f, 0.5f},     {37, 0.5f, 1.0f},        {0, 0.4f, 0.4f},
      {35, 0.4f, 0.4f},      {36, 0.4f, 0.4f},       {38, 0.4f, 0.4f},        {39, 0.4f, 0.4f},
      {-1, 0.4f, 0.4f},      {32, 1.0f, 1.0f},       {33, 1.0f, 0.0f},        {34, 1.0f, 0.0f},
      {37, 1.0f, 0.0f},
  };
  for (const Row& r : rows) EXPECT_NEAR(engine::Ease(r.ease, r.t), r.expected, 1e-5) << "ease " << r.ease << " at " << r.t;
  // The ends are compared exactly, so that a finished tween lands on its target without a rounding
  // error. The loop stops at 31 because 33, 34 and 37 are back at 0 when t is 1.
  for (int e = 1; e <= 31; ++e) {
    EXPECT_EQ(engine::Ease(e, 0), 0.0f) << "ease " << e;
    EXPECT_EQ(engine::Ease(e, 1), 1.0f) << "ease " << e;
  }
}

TEST_F(TweenTest, ValueTweenFollowsItsEase) {
  // {ease, seconds run, value}: 0 to 1 over 1 s, frames of 0.1 s.
  struct Row {
    int ease;
    int frames;
    float expected;
  };
  const Row rows[] = {{2, 5, 0.75f}, {3, 5, 0.25f}, {5, 5, 0.125f}, {6, 5, 0.875f}, {1, 3, 0.3f}};
  for (const Row& r : rows) {
    // Each tween is only part of the way through its second when its row ends, and its callback
    // refers to seen, which is gone after the iteration. The reset drops the tween before the next
    // row runs frames.
    Tweens::Reset();
    auto go = GameObject::Create("v");
    float seen = -1;
    Tweens::value(go.get(), 0.0f, 1.0f, 1.0f)->setEase(r.ease).setOnUpdate([&](float v) { seen = v; });
    Frames(r.frames, 0.1);
    EXPECT_NEAR(seen, r.expected, 1e-4) << "ease " << r.ease;
  }
}

TEST_F(TweenTest, BadEaseNumbersAreLinearAndLoggedOnce) {
  auto go = GameObject::Create("v");
  float seen = -1;
  Tweens::value(go.get(), 0.0f, 1.0f, 1.0f)->setEase(99).setOnUpdate([&](float v) { seen = v; });
  // A second tween with the same bad number, to show that the warning is not repeated.
  Tweens::value(go.get(), 0.0f, 1.0f, 1.0f)->setEase(99);
  Frames(4, 0.1);
  // A tween started between frames takes its first step in the very next one, so four frames give
  // 0.4.
  EXPECT_NEAR(seen, 0.4f, 1e-4);
  EXPECT_EQ(CountLogged(engine::LogType::Warning), 1);
}

TEST_F(TweenTest, StepsAfterTheFrameCallbacksFromTheNextFrame) {
  struct Reader : engine::Component {
    std::vector<float> seen;
    void Update() override { seen.push_back(transform()->localPosition().x); }
  };
  auto go = GameObject::Create("m");
  auto* reader = go->AddComponent<Reader>();
  Frames(1, 0.1);  // the reader has started
  struct Starter : engine::Component {
    void Update() override {
      // Started once, from inside Update, and at 10 units over 1 s, which makes each frame of 0.1
      // s worth exactly one unit.
      if (!begun) engine::Tweens::moveLocal(gameObject(), glm::vec3(10, 0, 0), 1.0f);
      begun = true;
    }
    bool begun = false;
  };
  // Added after the reader, so in each frame the reader's Update has already run when this one
  // does.
  go->AddComponent<Starter>();
  Frames(4, 0.1);
  // Frame 2: the starter begins the tween after the reader ran; frame 3 is its first step,
  // which the reader sees in frame 4.
  ASSERT_EQ(reader->seen.size(), 5u);
  EXPECT_FLOAT_EQ(reader->seen[1], 0);
  EXPECT_FLOAT_EQ(reader->seen[2], 0);
  EXPECT_NEAR(reader->seen[3], 1, 1e-4);
  EXPECT_NEAR(reader->seen[4], 2, 1e-4);
}

TEST_F(TweenTest, FinishedTweenTakesItsEndReportsItAndIsGoneBeforeItsCompletion) {
  auto go = GameObject::Create("m");
  std::vector<std::string> order;
  // Holding the pointer keeps the tween readable after the engine has dropped it, which the
  // completion below needs in order to ask for its id.
  std::shared_ptr<engine::Tween> t = Tweens::moveLocalAxis(go.get(), 1, 5.0f, 0.25f);
  t->setOnUpdate([&](float v) { order.push_back("update " + std::to_string(std::lround(v * 10))); })
      .setOnComplete([&] {
        order.push_back(std::string("complete ") + (Tweens::isTweening(t->id()) ? "running" : "gone") + " " +
                        std::to_string(std::lround(go->transform()->localPosition().y)));
      });
  Frames(4, 0.1);
  // The speed is 5 / 0.25 = 20 per second, so the frames give 2, 4 and then 5, where the third is
  // cut off at the end. Values are logged times ten. The fourth frame adds nothing, because the
  // tween is gone.
  EXPECT_EQ(order, (std::vector<std::string>{"update 20", "update 40", "update 50", "complete gone 5"}));
  EXPECT_FALSE(Tweens::isTweening(go.get()));
}

TEST_F(TweenTest, DelayRepeatsAndStartValue) {
  auto go = GameObject::Create("m");
  go->transform()->SetLocalScale(glm::vec3(2));
  std::vector<float> seen;
  int completions = 0;
  // Without a start value the tween starts from the scale when its delay ends (3, set meanwhile).
  Tweens::scaleAxis(go.get(), 0, 4.0f, 0.2f)
      ->setDelay(0.25f)
      .setRepeat(2)
      .setOnUpdate([&](float v) { seen.push_back(v); })
      .setOnComplete([&] { ++completions; });
  Frames(2, 0.1);
  EXPECT_TRUE(seen.empty());
  // Set 0.2 s into the delay of 0.25 s. Reading the start value when the tween was created would
  // have given 2.
  go->transform()->SetLocalScale(glm::vec3(3));
  Frames(6, 0.1);
  // 0.3 s: 0.05 into the first pass; the second pass starts again from 3.
  ASSERT_EQ(seen.size(), 5u);
  // The delay leaves 0.05 s of the third frame, a quarter of the 0.2 s pass, so the value is 3 +
  // 0.25 x (4 - 3) = 3.25. The next frame brings it to three quarters.
  EXPECT_NEAR(seen[0], 3.25f, 1e-4);
  EXPECT_NEAR(seen[1], 3.75f, 1e-4);
  EXPECT_NEAR(seen[2], 4.0f, 1e-4);
  EXPECT_NEAR(seen[3], 3.75f, 1e-4);  // 0.05 s of the last step carried into the second pass
  EXPECT_NEAR(seen[4], 4.0f, 1e-4);
  // Completion is reported after the last pass, not after each one.
  EXPECT_EQ(completions, 1);

  // Endless: never completes, ends only by cancel.
  int endless = 0;
  auto t = Tweens::value(go.get(), 0.0f, 1.0f, 0.1f);
  t->setRepeat(-1).setOnComplete([&] { ++endless; });
  Frames(20, 0.1);
  EXPECT_TRUE(Tweens::isTweening(t->id()));
  // Without the second argument a cancel does not run the completion.
  Tweens::cancel(go.get());
  EXPECT_FALSE(Tweens::isTweening(t->id()));
  EXPECT_EQ(endless, 0);
}

TEST_F(TweenTest, CancelAndDestroy) {
  auto a = GameObject::Create("a");
  auto b = GameObject::Create("b");
  int done = 0;
  Tweens::moveLocal(a.get(), glm::vec3(1), 1.0f)->setOnComplete([&] { ++done; });
  Tweens::scale(a.get(), glm::vec3(2), 1.0f)->setOnComplete([&] { ++done; });
  Tweens::moveLocal(b.get(), glm::vec3(1), 1.0f)->setOnComplete([&] { ++done; });
  Frames(2, 0.1);
  // With true, both of the object's tweens run their completion although only 0.2 s of the 1 s
  // have passed; the tween on the other object is left alone.
  Tweens::cancel(a.get(), true);
  EXPECT_EQ(done, 2);
  EXPECT_FALSE(Tweens::isTweening(a.get()));
  EXPECT_TRUE(Tweens::isTweening(b.get()));
  // A destroyed object's tweens end without completion.
  GameObject::Destroy(b);
  // Runs 2 s, well past the 1 s the tween would have needed, so a completion that survived its
  // object would show in the count.
  Frames(20, 0.1);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(Tweens::count(), 0u);
}

TEST_F(TweenTest, RaisingCompletionIsNotCalledAgainAndEndsTheFramesWalk) {
  auto go = GameObject::Create("m");
  int calls = 0;
  float other = -1;
  Tweens::value(go.get(), 0.0f, 1.0f, 0.1f)->setOnComplete([&] {
    ++calls;
    throw std::runtime_error("boom");
  });
  Tweens::value(go.get(), 0.0f, 1.0f, 1.0f)->setOnUpdate([&](float v) { other = v; });
  Frames(1, 0.1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(CountLogged(engine::LogType::Exception), 1);
  // Tweens are stepped in the order they were started, so the second one gets no update in this
  // frame.
  EXPECT_EQ(other, -1);  // the walk ended with the raise
  Frames(3, 0.1);
  EXPECT_EQ(calls, 1);
  // Three steps give 0.3 and not 0.4: the time of the frame that was cut short is not made up
  // later.
  EXPECT_NEAR(other, 0.3f, 1e-4);
}

TEST_F(TweenTest, EachPropertyIsWritten) {
  auto parent = GameObject::Create("p");
  parent->transform()->SetLocalPosition(glm::vec3(100, 0, 0));
  auto go = GameObject::Create("m", parent);
  auto* rect = go->AddComponent<engine::RectTransform>();
  auto* group = go->AddComponent<engine::CanvasGroup>();
  auto* image = go->AddComponent<engine::Image>();
  Tweens::move(go.get(), glm::vec3(110, 20, 0), 0.1f);
  Frames(1, 0.1);
  // The target is a world position. With the parent at x = 100, reaching 110 means a local and
  // anchored x of 10.
  EXPECT_NEAR(go->transform()->position().x, 110, 1e-3);
  EXPECT_NEAR(rect->anchoredPosition.x, 10, 1e-3);
  // Given the rect and not the object, the target is the anchored position, so the parent's offset
  // plays no part.
  Tweens::move(rect, glm::vec3(-5, 7, 0), 0.1f);
  Tweens::scale(go.get(), glm::vec3(2, 3, 4), 0.1f);
  Tweens::rotateZ(go.get(), 90.0f, 0.1f);
  Tweens::alpha(group, 0.5f, 0.1f);
  Tweens::color(image, glm::vec4(1, 0, 0, 0.25f), 0.1f);
  // All five tweens last exactly one frame, so this single step has to put their end values in
  // place, and several of them run on the same object without disturbing each other.
  Frames(1, 0.1);
  EXPECT_EQ(rect->anchoredPosition, glm::vec2(-5, 7));
  EXPECT_EQ(go->transform()->localScale(), glm::vec3(2, 3, 4));
  EXPECT_NEAR(go->transform()->localEulerAngles().z, 90, 1e-3);
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  EXPECT_EQ(image->color, glm::vec4(1, 0, 0, 0.25f));
  // A scene object's alpha is its graphic's; a colour tween reports its eased ratio.
  float ratio = -1;
  // The alpha tween ends after one frame while the colour tween runs for two. The colour tween
  // therefore writes last, and its target alpha of 1 is what remains.
  Tweens::alpha(go.get(), 0.75f, 0.1f);
  Tweens::color(go.get(), glm::vec4(0, 1, 0, 1), 0.2f)->setOnUpdate([&](float r) { ratio = r; });
  Frames(1, 0.1);
  EXPECT_FLOAT_EQ(ratio, 0.5f);
  Frames(1, 0.1);
  EXPECT_EQ(image->color, glm::vec4(0, 1, 0, 1));
  Tweens::rotate(go.get(), glm::vec3(0, 45, 0), 0.1f);
  Frames(1, 0.1);
  EXPECT_NEAR(go->transform()->eulerAngles().y, 45, 1e-3);
}

}  // namespace
