/*
 * Checks how a tween component plays its list of items, all together or one by index, and what
 * becomes of running tweens when they are restarted, cancelled or lose their component. The
 * fixture puts one component on a host object, adds items that each have a child object of their
 * own, and collects the items that the completion event carries. Tests start tweens, step frames
 * of 0.1 s and then look at the objects, at that list and at the tween kept in each item. The last
 * test goes through the same steps from Lua.
 */
#include "ui/tween_component.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/material.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"
#include "support/engine_test.h"
#include "support/lua_harness.h"

namespace {

using engine::GameObject;
using Item = TweenComponent::TweenItem;
using ItemPtr = TweenComponent::Item;

class TweenComponentTest : public qrva::test::EngineTest {
 protected:
  // The host is new, so Get has to give it a component here; a later Get on the same object
  // returns that same component, as LuaFace checks.
  void SetUp() override {
    EngineTest::SetUp();
    host = GameObject::Create("host");
    tc = TweenComponent::Get(host.get());
    tc->_OnComplete.AddListener([this](ItemPtr item) { completed.push_back(item); });
  }
  // Items are appended, so the order of the Add calls gives the index that RunTween and IsTweening
  // take. The item is shared with the component, and a test may still change its fields until it
  // is run.
  ItemPtr Add(TweenComponent::TweenType type, float time, float delay = 0) {
    auto item = std::make_shared<Item>();
    item->_gameobject = GameObject::Create("item", host);
    item->_tweenType = type;
    item->_fTime = time;
    item->_fDelay = delay;
    tc->AddTweenItem(item);
    return item;
  }
  engine::Handle<GameObject> host;
  TweenComponent* tc = nullptr;
  std::vector<ItemPtr> completed;
};

TEST_F(TweenComponentTest, PlayAllRaisesOnceWithTheLongestItem) {
  // Delay counts towards an item's length: a ends at 0.2 s and b at 0.3 + 0.5 = 0.8 s. The event
  // is therefore due in the eighth frame, carries b, and is not raised for a.
  auto a = Add(TweenComponent::TweenType::Scale, 0.2f);
  auto b = Add(TweenComponent::TweenType::Scale, 0.5f, 0.3f);
  tc->RunAllTween();
  Frames(7, 0.1);
  EXPECT_TRUE(completed.empty());
  Frames(1, 0.1);
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0], b);
  Frames(10, 0.1);
  EXPECT_EQ(completed.size(), 1u);
}

TEST_F(TweenComponentTest, EqualTotalsCarryTheFirst) {
  // Both items take 0.4 s in all, 0.3 + 0.1 and 0.4 + 0. On a tie the item added first is the one
  // the event carries.
  auto a = Add(TweenComponent::TweenType::Scale, 0.3f, 0.1f);
  auto b = Add(TweenComponent::TweenType::Scale, 0.4f);
  tc->RunAllTween();
  Frames(6, 0.1);
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0], a);
}

TEST_F(TweenComponentTest, NoRestartWhileTweening) {
  auto a = Add(TweenComponent::TweenType::Scale, 1.0f);
  tc->RunAllTween();
  // Kept to tell a running tween from a new one: the second play-all must leave this very tween in
  // the item.
  auto first = a->_tweenDescr;
  Frames(2, 0.1);
  tc->RunAllTween();
  EXPECT_EQ(a->_tweenDescr, first);
  EXPECT_EQ(tc->RunTween(0), nullptr);
  EXPECT_TRUE(tc->IsTweening(0));
  EXPECT_FALSE(tc->IsTweening(5));
  // With this flag a running item may be started again, which gives it a new tween. Without it
  // RunTween returned null above, as it also does for an index out of range.
  a->_bMoveOnTweening = true;
  auto info = tc->RunTween(0);
  ASSERT_NE(info, nullptr);
  EXPECT_NE(info->_tweenDescr, first);
  EXPECT_FLOAT_EQ(info->totalTime, 1.0f);
  EXPECT_EQ(tc->RunTween(-1), nullptr);
}

TEST_F(TweenComponentTest, DelayedPlayAllSqueezesForOneFrame) {
  Add(TweenComponent::TweenType::Scale, 0.2f);
  // A delayed play asked for on an inactive host is dropped, not kept: nothing runs in the frame
  // after the host is shown again.
  host->SetActive(false);
  tc->DelayRunAllTween();
  host->SetActive(true);
  Frames(1, 0.1);
  EXPECT_FALSE(tc->IsTweening());
  tc->DelayRunAllTween();
  // The host is squeezed to zero width in the call itself. The next frame restores its scale and
  // starts the tweens.
  EXPECT_EQ(host->transform()->localScale(), glm::vec3(0, 1, 1));
  Frames(1, 0.1);
  EXPECT_EQ(host->transform()->localScale(), glm::vec3(1, 1, 1));
  EXPECT_TRUE(tc->IsTweening());
  Frames(3, 0.1);
  EXPECT_EQ(completed.size(), 1u);
}

TEST_F(TweenComponentTest, LocalFromToSlidesUpIntoPlace) {
  auto a = Add(TweenComponent::TweenType::Move, 0.4f);
  a->_gameobject->transform()->SetLocalPosition(glm::vec3(5, 20, 0));
  a->_mode_move = TweenComponent::TweenCoordMode::LocalFromTo;
  a->_vtMode = TweenComponent::TweenVector3Mode::Y;
  // In this mode the value is an offset from where the object stands, and only y is used. The
  // start is 20 - 100 = -80, the end is the original 20 and halfway is -30, while x keeps its 5.
  a->_vtFromValue = glm::vec3(0, -100, 0);
  a->_animType = 1;
  tc->RunTween(0);
  EXPECT_EQ(a->_gameobject->transform()->localPosition(), glm::vec3(5, -80, 0));
  Frames(2, 0.1);
  EXPECT_NEAR(a->_gameobject->transform()->localPosition().y, -30, 1e-3);
  Frames(2, 0.1);
  EXPECT_EQ(a->_gameobject->transform()->localPosition(), glm::vec3(5, 20, 0));
}

TEST_F(TweenComponentTest, AlphaModesThatBehaveAlike) {
  // {mode, with a UI rectangle, alpha of the graphic after the tween, or -1 for no tween}
  using M = TweenComponent::TweenAlphaMode;
  struct Row {
    M mode;
    bool rect;
    float alpha;
  };
  // The last two rows ask for a UI rectangle that the object lacks. RunTween then returns null and
  // the text keeps its alpha of 1.
  const Row rows[] = {{M::alpha_SceneObject, false, 0.5f}, {M::alphaVertex_SceneObject, false, 0.5f},
                      {M::alpha_UiRect, true, 0.5f},       {M::alphaText_UiRect, true, 0.5f},
                      {M::alpha_UiRect, false, -1},        {M::alphaText_UiRect, false, -1}};
  for (const Row& r : rows) {
    // Empties the list so that index 0 is the item of this row.
    tc->ClearTweenList();
    auto a = Add(TweenComponent::TweenType::Alpha, 0.1f);
    if (r.rect) a->_gameobject->AddComponent<engine::RectTransform>();
    auto* text = a->_gameobject->AddComponent<engine::Text>();
    a->_mode_alpha = r.mode;
    a->_fFromValue = 1;
    a->_fValue = 0.5f;
    auto info = tc->RunTween(0);
    EXPECT_EQ(info != nullptr, r.alpha >= 0) << static_cast<int>(r.mode);
    Frames(1, 0.1);
    EXPECT_FLOAT_EQ(text->color.a, r.alpha >= 0 ? r.alpha : 1.0f) << static_cast<int>(r.mode);
  }
}

TEST_F(TweenComponentTest, ClipClearsItsMaterialUnlessItIsTheLongestOfAPlayAll) {
  auto clip = Add(TweenComponent::TweenType::Clip, 0.2f);
  auto* image = clip->_gameobject->AddComponent<engine::Image>();
  clip->_mode_Clip = TweenComponent::TweenClipMode::vertical_Y;
  clip->_fFromValue = 1;
  clip->_animType = 1;
  // The test keeps its own reference, so the material can still be read after the image has let go
  // of it.
  auto material = std::make_shared<engine::Material>(nullptr);
  image->material = material;
  // Played alone, the clip takes the second component from 1 to 0 by way of 0.5, and its
  // completion then removes the material from the image.
  tc->RunTween(0);
  Frames(1, 0.1);
  EXPECT_EQ(material->GetVector("_SquareV"), glm::vec4(0, 0.5f, 1, 1));
  Frames(1, 0.1);
  EXPECT_EQ(material->GetVector("_SquareV"), glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(image->material, nullptr);
  // As the longest of a play-all run its completion raises the event instead.
  image->material = material;
  // This item takes 0.1 s against the clip's 0.2 s, which makes the clip the longest of the run.
  Add(TweenComponent::TweenType::Scale, 0.1f);
  tc->RunAllTween();
  Frames(3, 0.1);
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0], clip);
  EXPECT_EQ(image->material, material);
}

TEST_F(TweenComponentTest, CancelAndDestroySkipEmptyEntries) {
  int done = 0;
  auto a = Add(TweenComponent::TweenType::Scale, 1.0f);
  // An empty entry and an item without an object take indices 1 and 2, so b is at 3. Cancelling
  // and destroying walk the whole list and must get past both.
  tc->AddTweenItem(nullptr);
  tc->AddTweenItem(std::make_shared<Item>());
  auto b = Add(TweenComponent::TweenType::Scale, 1.0f);
  tc->RunTween(0);
  tc->RunTween(3);
  a->_tweenDescr->setOnComplete([&] { ++done; });
  // With true the cancelled tweens run their completion. Only the one of a counts here, so done
  // becomes 1.
  tc->CancelAllTween(true);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(tc->IsTweening());
  tc->RunTween(0);
  tc->RunTween(3);
  b->_tweenDescr->setOnComplete([&] { ++done; });
  // Destroys the component alone. The items' objects stay, so they can be asked whether they are
  // still tweening. The completion set on b must not run, and done is still 1 after two seconds,
  // longer than the tween.
  GameObject::DestroyImmediate(tc);
  EXPECT_FALSE(engine::Tweens::isTweening(a->_gameobject.get()));
  EXPECT_FALSE(engine::Tweens::isTweening(b->_gameobject.get()));
  Frames(20, 0.1);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenComponentTest, LuaFace) {
  engine::RegisterUiTypes();
  qrva::test::LuaHarness lua(true);
  // The first record reads the defaults of a new item. Times are compared with a tolerance because
  // 0.2 stored as a float differs from Lua's double. No frame is stepped, so the listener's 'done'
  // does not appear among the results.
  EXPECT_EQ(lua.RunJoined(R"(
    local go = GameObject.New('t')
    local tc = TweenComponent.Get(go)
    local item = TweenComponent.TweenItem.New()
    record(math.abs(item._fTime - 0.2) < 1e-6 and item._tweenType == TweenComponent.TweenType.Move, item._vtMode,
           item._mode_alpha == TweenComponent.TweenAlphaMode.alphaCanvas_UiGroup, item._clrValue.a)
    item._gameobject = go
    item._tweenType = TweenComponent.TweenType.Color
    item._mode_color = TweenComponent.TweenColorMode.color_SceneObject
    item._clrValue = Color.New(1, 0, 0, 1)
    tc:AddTweenItem(item)
    tc._OnComplete:AddListener(function(i) record('done', i == item) end)
    local info = tc:RunTween(0)
    record(tc:GetCount(), math.abs(info.totalTime - 0.2) < 1e-6, info.item == item, info._tweenDescr.id == item._tweenDescr.id,
           tc:IsTweening(), tc:IsTweening(0), tc:IsGroupTweening(0), TweenComponent.Get(go) == tc)
  )"),
            "true 3 true 1 1 true true true true true true true");
}

}  // namespace
