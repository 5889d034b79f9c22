// A fresh engine world with the UI types registered and helpers that build canvases and
// rectangles: an overlay canvas on a 1280 x 720 screen unless a test sets another.
#pragma once

#include <string>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"
#include "support/engine_test.h"

namespace qrva::test {

class UiTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterUiTypes();
    engine::Screen::SetResolution(1280, 720);
  }

  engine::GameObject* Canvas(const std::string& name = "Canvas") {
    engine::GameObject* go = engine::GameObject::Create(name).get();
    go->AddComponent<engine::RectTransform>();
    go->AddComponent<engine::Canvas>();
    return go;
  }
  engine::GameObject* EventSystem() {
    engine::GameObject* go = engine::GameObject::Create("EventSystem").get();
    go->AddComponent<engine::EventSystem>();
    return go;
  }
  // A rectangle anchored at the parent's centre; with `image` it is a hit target.
  engine::GameObject* Rect(const std::string& name, engine::GameObject* parent, glm::vec2 position, glm::vec2 size,
                           bool image = true) {
    engine::GameObject* go = engine::GameObject::Create(name, parent).get();
    auto* r = go->AddComponent<engine::RectTransform>();
    r->anchoredPosition = position;
    r->sizeDelta = size;
    if (image) go->AddComponent<engine::Image>();
    return go;
  }
  static engine::RectTransform* RectOf(engine::GameObject* go) { return go->GetComponent<engine::RectTransform>(); }
};

}  // namespace qrva::test
