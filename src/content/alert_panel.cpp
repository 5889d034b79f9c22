#include "content/alert_panel.h"

#include "content/update_panel.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/transform.h"

namespace VOVudu::Update {

namespace {

engine::Text* LabelOf(engine::Button* button) {
  if (!button) return nullptr;
  engine::Transform* t = button->transform()->Find("Label");
  return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

void PlaceAt(engine::Button* button, float x, float y) {
  if (button) button->transform()->SetLocalPosition({x, y, 0});
}

}  // namespace

AlertPanel::AlertPanel() { Initialize(); }

void AlertPanel::Initialize() {
  engine::Handle<engine::GameObject> view = engine::GameObject::Find("UpdatePanel");
  if (!view) {
    engine::Log::Error("未找到对应的弹窗");
    return;
  }
  engine::Log::Info("find到对应的弹窗");
  // The copy is made from the view's template description of its child "AlertView".
  const nlohmann::json* source = UpdatePanel::TemplateChild("AlertView");
  engine::Handle<engine::GameObject> copy = source ? engine::Instantiate(*source) : engine::Handle<engine::GameObject>();
  engine::GameObject* go = copy.get();
  if (!go) {
    engine::Log::Error("未找到对应的弹窗");
    return;
  }
  engine::GameObject::DontDestroyOnLoad(go);
  go->SetName("AlertView");
  if (auto top = engine::GameObject::Find("Top")) go->transform()->SetParent(top->transform(), false);
  go->transform()->SetLocalScale({1, 1, 1});
  go->transform()->SetLocalPosition({0, 0, 0});
  go->SetActive(true);
  s_->root = copy;

  auto child = [&](const char* name) -> engine::GameObject* {
    engine::Transform* t = go->transform()->Find(name);
    return t ? t->gameObject() : nullptr;
  };
  if (auto* text = child("Text")) s_->label = engine::HandleOf(text->GetComponent<engine::Text>());
  if (auto* ok = child("OkBtn")) {
    ok->SetActive(true);
    if (auto* b = ok->GetComponent<engine::Button>()) {
      s_->okBtn = engine::HandleOf(b);
      b->AddListener([s = s_] { Click(s, true); });
    }
  }
  if (auto* cancel = child("cancelBtn")) {
    cancel->SetActive(false);
    if (auto* b = cancel->GetComponent<engine::Button>()) {
      s_->cancelBtn = engine::HandleOf(b);
      b->AddListener([s = s_] { Click(s, false); });
    }
  }
}

void AlertPanel::Show(const std::string& content, const std::string& okText, AlertEvent okBack) {
  Show(content, okText, "", std::move(okBack), nullptr);
}

void AlertPanel::Show(const std::string& content, const std::string& okText, const std::string& cancelText,
                      AlertEvent ok, AlertEvent cancel) {
  if (auto* l = s_->label.get()) l->text = content;
  s_->callBack = std::move(ok);
  if (auto* l = LabelOf(s_->okBtn.get())) l->text = okText;
  engine::Button* cancelButton = s_->cancelBtn.get();
  if (cancelText.empty()) {
    if (cancelButton) cancelButton->gameObject()->SetActive(false);
    PlaceAt(s_->okBtn.get(), 0, -100);
  } else {
    if (cancelButton) cancelButton->gameObject()->SetActive(true);
    s_->cancelBack = std::move(cancel);
    if (auto* l = LabelOf(cancelButton)) l->text = cancelText;
    PlaceAt(s_->okBtn.get(), 120, -100);
    PlaceAt(cancelButton, -120, -100);
  }
}

void AlertPanel::Click(const std::shared_ptr<State>& s, bool ok) {
  AlertEvent cb = std::move(ok ? s->callBack : s->cancelBack);
  (ok ? s->callBack : s->cancelBack) = nullptr;
  if (cb) cb();
  if (auto* go = s->root.get()) engine::GameObject::Destroy(go);
}

void AlertPanel::OnClickHandler() { Click(s_, true); }
void AlertPanel::OnCancelBtnHandler() { Click(s_, false); }

void AlertPanel::Destory() {
  if (auto* go = s_->root.get()) engine::GameObject::Destroy(go);
}

std::vector<AlertPanel::Shown> AlertPanel::OnScreen() {
  std::vector<Shown> out;
  auto top = engine::GameObject::Find("Top");
  if (!top) return out;
  for (engine::Transform* t : top->transform()->children()) {
    engine::GameObject* go = t->gameObject();
    if (go->IsDestroyed() || go->GetName() != "AlertView" || !go->activeInHierarchy()) continue;
    Shown shown{go, {}, {}};
    if (auto* text = t->Find("Text")) {
      if (auto* label = text->gameObject()->GetComponent<engine::Text>()) shown.message = label->text;
    }
    for (const char* name : {"OkBtn", "cancelBtn"}) {
      engine::Transform* b = t->Find(name);
      if (!b || !b->gameObject()->activeInHierarchy()) continue;
      auto* button = b->gameObject()->GetComponent<engine::Button>();
      engine::Text* label = LabelOf(button);
      if (button) shown.buttons.emplace_back(label ? label->text : std::string(name), button);
    }
    out.push_back(std::move(shown));
  }
  return out;
}

bool AlertPanel::PressButton(const std::string& label) {
  auto shown = OnScreen();
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    for (auto& [text, button] : it->buttons) {
      if (text == label) return button->Press();
    }
  }
  return false;
}

}  // namespace VOVudu::Update
