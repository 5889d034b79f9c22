/*
 * Forwards text, position and visibility to the object behind TextComponent. Every method resolves
 * the handle anew and checks it, so a bridge whose handle gives no text does nothing, and text()
 * returns an empty string.
 */
#include "ui/ui_bridge.h"

#include "engine/game_object.h"
#include "engine/transform.h"

namespace Assets::Code::_UI {

std::string UiBridge::text() const {
  engine::Text* t = TextComponent.get();
  return t ? t->text : std::string();
}

void UiBridge::SetText(const std::string& value) {
  if (engine::Text* t = TextComponent.get()) t->SetText(value);
}

void UiBridge::LateUpdate() {
  if (!IsUpdate) return;
  if (engine::Text* t = TextComponent.get()) t->transform()->SetPosition(transform()->position());
}

void UiBridge::OnEnable() {
  if (engine::Text* t = TextComponent.get()) t->gameObject()->SetActive(true);
}

void UiBridge::OnDisable() {
  if (engine::Text* t = TextComponent.get()) t->gameObject()->SetActive(false);
}

void UiBridge::OnDestroy() {
  if (engine::Text* t = TextComponent.get()) engine::GameObject::DestroyImmediate(t->gameObject());
}

}  // namespace Assets::Code::_UI
