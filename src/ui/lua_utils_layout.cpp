// LuaUtils: the layout group of operations (rectangles, layout groups and rebuilds, text
// alignment, scroll positions, canvas points and the clone under a canvas).
#include <charconv>
#include <stdexcept>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/layer_mask.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "ui/lua_utils.h"

namespace Assets::Code::_Manager {

namespace {

using engine::GameObject;
using engine::RectTransform;

// Every operation here that takes a pointer passes it through this check, directly or by way of
// NeedRect or NeedGroup. The pointer comes back unchanged, so a call can be chained on it, and
// null ends in an exception that starts with the operation's name.
template <class T>
T* Need(T* p, const char* what) {
  if (!p) throw std::invalid_argument(std::string(what) + ": no object");
  return p;
}

// Null is rejected by Need before GetName is used for the second message, so the two failures stay
// apart: no object, or an object without a rectangle. Operations that use GetComponent directly
// instead skip an object without a rectangle quietly.
RectTransform* NeedRect(GameObject* go, const char* what) {
  RectTransform* r = Need(go, what)->GetComponent<RectTransform>();
  if (!r) throw std::invalid_argument(std::string(what) + ": '" + go->GetName() + "' has no rectangle");
  return r;
}

// The shortest text that reads back as the same float, "." whatever the locale.
std::string FloatText(float v) {
  // The shortest form of a float takes far fewer than 32 characters even with sign and exponent,
  // so the error code needs no check.
  char buf[32];
  // Shortest may mean an exponent: 100 gives "100", but 100000 gives "1e+05", so whoever parses
  // these strings must accept both forms.
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating zero, so the length has to come from the end pointer.
  return std::string(buf, res.ptr);
}

// Mask bits of the two-axis setters.
constexpr int kMaskX = 2;
constexpr int kMaskY = 1;

// Flag 1 writes y, 2 writes x, 3 writes both. The range check comes first because other numbers
// can carry the same bits: 6 contains the x bit and -1 contains both, yet neither may change
// anything.
void SetByMask(glm::vec2& target, float x, float y, int changeFlag) {
  if (changeFlag < 1 || changeFlag > 3) return;
  if (changeFlag & kMaskX) target.x = x;
  if (changeFlag & kMaskY) target.y = y;
}

// Asks for the common base of the horizontal and vertical groups, so one lookup serves both kinds.
engine::HorizontalOrVerticalLayoutGroup* NeedGroup(GameObject* go, const char* what) {
  auto* g = Need(go, what)->GetComponent<engine::HorizontalOrVerticalLayoutGroup>();
  if (!g) throw std::invalid_argument(std::string(what) + ": '" + go->GetName() + "' has no layout group");
  return g;
}

}  // namespace

void LuaUtils::SetSizeDelta(engine::RectTransform* rectTr, float x, float y, int changeFlag) {
  SetByMask(Need(rectTr, "SetSizeDelta")->sizeDelta, x, y, changeFlag);
}

// Null throws, while an object without a rectangle is left alone. SetAnchoredPosByFlag and
// SetAnchoredPos throw in both cases.
void LuaUtils::SetAnchorPosition(GameObject* go, float x, float y, int changeFlag) {
  if (auto* r = Need(go, "SetAnchorPosition")->GetComponent<RectTransform>()) SetByMask(r->anchoredPosition, x, y, changeFlag);
}

// The flag is an axis index here, not the mask of SetByMask: 0 writes x, 1 writes y, and any other
// value writes nothing. Flag 1 means y in both schemes, but x is 0 here and 2 there.
void LuaUtils::SetAnchoredPosByFlag(GameObject* go, int x, int y, int flag) {
  RectTransform* r = NeedRect(go, "SetAnchoredPosByFlag");
  if (flag == 0) r->anchoredPosition.x = static_cast<float>(x);
  else if (flag == 1) r->anchoredPosition.y = static_cast<float>(y);
}

void LuaUtils::SetAnchoredPos(GameObject* go, int x, int y) {
  NeedRect(go, "SetAnchoredPos")->anchoredPosition = {static_cast<float>(x), static_cast<float>(y)};
}

// Writes the transform's local position rather than the anchored one, and resets z to 0 on each
// call.
void LuaUtils::SetPos(GameObject* go, int x, int y) {
  NeedRect(go, "SetPos")->transform()->SetLocalPosition({static_cast<float>(x), static_cast<float>(y), 0.0f});
}

void LuaUtils::AddAnchorPositionX(GameObject* go, float x) { NeedRect(go, "AddAnchorPositionX")->anchoredPosition.x += x; }

glm::vec2 LuaUtils::GetAnchoredPos(GameObject* go) { return NeedRect(go, "GetAnchoredPos")->anchoredPosition; }

// The four numbers go in as they are: left and bottom form the minimum offset, right and top the
// maximum. No sign is turned, so right and top are offsets, not inward margins.
void LuaUtils::SetRectTrOffset(GameObject* go, int left, int bottom, int right, int top) {
  RectTransform* r = NeedRect(go, "SetRectTrOffset");
  r->SetOffsetMin({static_cast<float>(left), static_cast<float>(bottom)});
  r->SetOffsetMax({static_cast<float>(right), static_cast<float>(top)});
}

void LuaUtils::SetRectTrAnchor(GameObject* go, glm::vec2 min, glm::vec2 max) {
  if (auto* r = Need(go, "SetRectTrAnchor")->GetComponent<RectTransform>()) {
    r->anchorMin = min;
    r->anchorMax = max;
  }
}

void LuaUtils::SetRectTrSize(GameObject* go, glm::vec2 size) {
  if (auto* r = Need(go, "SetRectTrSize")->GetComponent<RectTransform>()) r->sizeDelta = size;
}

void LuaUtils::SetRectTransfromPivot(GameObject* go, float x, float y) {
  if (auto* r = Need(go, "SetRectTransfromPivot")->GetComponent<RectTransform>()) r->pivot = {x, y};
}

// Reads the size of the computed rectangle, not the sizeDelta that SetRectTrSize writes, so the
// two are not a matching getter and setter.
glm::vec2 LuaUtils::GetRectTrSize(GameObject* go) { return NeedRect(go, "GetRectTrSize")->rect().size(); }

// Two opposite corners are enough for the result: corners (0, 0) and (100, 50) give "0:0:100:50",
// the bottom-left pair first.
std::string LuaUtils::GetWorldCornerToString(engine::RectTransform* rectT) {
  const auto c = Need(rectT, "GetWorldCornerToString")->GetWorldCorners();
  // Corners run bottom-left, top-left, top-right, bottom-right.
  return FloatText(c[0].x) + ":" + FloatText(c[0].y) + ":" + FloatText(c[2].x) + ":" + FloatText(c[2].y);
}

std::string LuaUtils::GetRectTrPreferredSizeImmediate(engine::RectTransform* rectTr) {
  Need(rectTr, "GetRectTrPreferredSizeImmediate");
  // The rebuild has to come before the two reads, so that they see the present content and not the
  // last layout pass.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rectTr);
  // Axis 0 is the width and axis 1 the height, joined by a comma, unlike the colons of
  // GetWorldCornerToString.
  return FloatText(engine::LayoutUtility::GetPreferredSize(rectTr, 0)) + "," +
         FloatText(engine::LayoutUtility::GetPreferredSize(rectTr, 1));
}

void LuaUtils::ForceRebuildLayoutImmediate(engine::RectTransform* rectTr) {
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(Need(rectTr, "ForceRebuildLayoutImmediate"));
}

// Does the same rebuild as the method above, but starts from an object and throws when it has no
// rectangle.
void LuaUtils::UpdateContentFitter(GameObject* obj) {
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(NeedRect(obj, "UpdateContentFitter"));
}

void LuaUtils::SetLayoutGroupPadding(GameObject* go, int left, int right, int top, int bottom) {
  // A new offset object replaces the old one on each call, so anything still holding the previous
  // padding does not see the change. The braces follow the order left, right, top, bottom.
  NeedGroup(go, "SetLayoutGroupPadding")->padding = std::make_shared<engine::RectOffset>(engine::RectOffset{left, right, top, bottom});
}

void LuaUtils::SetLayoutGroupChildAlignment(GameObject* go, int flag) {
  auto* g = NeedGroup(go, "SetLayoutGroupChildAlignment");
  // The number is cast straight to the enum, so the range check keeps values outside 0 to 8 from
  // becoming an invalid anchor. A missing group has already thrown by then.
  if (flag >= 0 && flag <= 8) g->childAlignment = static_cast<engine::TextAnchor>(flag);
}

void LuaUtils::SetTextAlignment(engine::Text* text, int flag) {
  Need(text, "SetTextAlignment");
  // An out-of-range flag leaves both the alignment and the mesh untouched.
  if (flag < 0 || flag > 8) return;
  text->alignment = static_cast<engine::TextAnchor>(flag);
  text->SetVerticesDirty();
}

void LuaUtils::SetTextHorAndVerOverflow(engine::Text* text, int horFlag, int verFlag) {
  Need(text, "SetTextHorAndVerOverflow");
  // Each direction is checked by itself, so (1, -1) changes the horizontal mode and keeps the
  // vertical one.
  if (horFlag == 0 || horFlag == 1) text->horizontalOverflow = static_cast<engine::HorizontalWrapMode>(horFlag);
  if (verFlag == 0 || verFlag == 1) text->verticalOverflow = static_cast<engine::VerticalWrapMode>(verFlag);
  text->SetVerticesDirty();
}

void LuaUtils::ScrollVerticalNormalizedPosition(engine::ScrollRect* scrollRect, float pos) {
  // Movement is stopped before the jump, so that leftover inertia does not carry the content on
  // from the new position. The position is passed on without clamping.
  Need(scrollRect, "ScrollVerticalNormalizedPosition")->StopMovement();
  scrollRect->SetVerticalNormalizedPosition(pos);
}

void LuaUtils::ScrollHorizontalNormalizedPosition(engine::ScrollRect* scrollRect, float pos) {
  Need(scrollRect, "ScrollHorizontalNormalizedPosition")->StopMovement();
  scrollRect->SetHorizontalNormalizedPosition(pos);
}

float LuaUtils::GetScrollVerticalNormalizedPosition(engine::ScrollRect* scrollRect) {
  return Need(scrollRect, "GetScrollVerticalNormalizedPosition")->verticalNormalizedPosition();
}

void LuaUtils::SetScrollViewState(GameObject* go, bool state) {
  Need(go, "SetScrollViewState");
  if (auto* s = go->GetComponent<engine::ScrollRect>()) s->SetEnabled(state);
  // The fitter runs opposite to the scroll and the mask: with state true the view scrolls and
  // clips, with false the object may size itself to its content. Each of the three components is
  // optional.
  if (auto* f = go->GetComponent<engine::ContentSizeFitter>()) f->SetEnabled(!state);
  if (auto* m = go->GetComponent<engine::Mask>()) m->SetEnabled(state);
}

// The object needs both a canvas and a rectangle. Only x and y of pos are used as the screen
// point, and the canvas's own world camera takes part in the conversion.
glm::vec2 LuaUtils::GetScreenLocalPoint(GameObject* go, glm::vec3 pos) {
  auto* canvas = Need(go, "GetScreenLocalPoint")->GetComponent<engine::Canvas>();
  if (!canvas) throw std::invalid_argument("GetScreenLocalPoint: '" + go->GetName() + "' has no canvas");
  glm::vec2 local(0);
  engine::RectTransform::ScreenPointToLocalPointInRectangle(NeedRect(go, "GetScreenLocalPoint"), {pos.x, pos.y},
                                                            canvas->worldCamera.get(), local);
  return local;
}

// Returns the copy, not the new canvas object around it; a caller reaches that one through the
// copy's parent. The rectangle is checked first, so an unsuitable object throws before anything is
// created.
GameObject* LuaUtils::CloneObjWithCanvas(GameObject* go) {
  RectTransform* from = NeedRect(go, "CloneObjWithCanvas");
  GameObject* holder = GameObject::Create("canvasObj").get();
  holder->SetLayer(engine::LayerMask::NameToLayer("UI"));
  auto* rect = holder->AddComponent<RectTransform>();
  holder->AddComponent<engine::Canvas>();
  holder->transform()->SetParent(go->transform()->parent(), true);
  // Joining the parent with the world placement kept can alter the local scale, so the scale is
  // set back to 1 afterwards.
  holder->transform()->SetLocalScale({1, 1, 1});
  // The anchors and anchored position are taken over only after parenting, since they are relative
  // to the parent.
  rect->anchorMin = from->anchorMin;
  rect->anchorMax = from->anchorMax;
  rect->anchoredPosition = from->anchoredPosition;
  GameObject* copy = engine::Instantiate(go).get();
  if (!copy) throw std::runtime_error("CloneObjWithCanvas: '" + go->GetName() + "' could not be copied");
  // The world placement is not kept here: the copy retains its local values and is placed relative
  // to the holder.
  copy->transform()->SetParent(holder->transform(), false);
  return copy;
}

}  // namespace Assets::Code::_Manager
