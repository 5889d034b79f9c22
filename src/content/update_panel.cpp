/*
 * Builds the loading view from a packaged template and lets its owner push progress, status text,
 * hints and version strings into it. The constructor instantiates the template, finds the widgets
 * by name and starts loading the background picture in a coroutine. Widgets are held through
 * handles that are tested at each use, so an update to a missing widget is skipped. InitView
 * switches between a progress mode, with bar and rotating hints, and a plain message mode. The
 * parsed template is shared by all panels and stays loaded until it is cleared.
 */
#include "content/update_panel.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/game_setting.h"
#include "core/utility.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/web_request.h"

namespace VOVudu::Update {

namespace {

// A function-local static is constructed on first use, so it does not depend on the initialization
// order of other globals.
std::optional<nlohmann::json>& TemplateSlot() {
  static std::optional<nlohmann::json> slot;
  return slot;
}
// Tells "not tried yet" from "tried and failed"; with the empty slot alone, a failed load would be
// repeated on each request.
bool g_templateTried = false;

// Searches depth first: a child's whole subtree is examined before its next sibling, and the first
// match wins. The name of desc itself is not tested. Entries of "children" must be JSON objects,
// because value() throws on other types.
const nlohmann::json* FindChild(const nlohmann::json& desc, const std::string& name) {
  auto it = desc.find("children");
  if (it == desc.end() || !it->is_array()) return nullptr;
  for (const auto& child : *it) {
    if (child.value("name", "") == name) return &child;
    if (const auto* found = FindChild(child, name)) return found;
  }
  return nullptr;
}

engine::GameObject* ChildObject(engine::GameObject* root, const char* name) {
  // Children are looked up by name anywhere under the root, as the template may nest them.
  engine::Transform* t = VOVudu::Utility::SearchHierarchyForTransform(root->transform(), name);
  // The search may return the root itself, which does not count as a child.
  return t && t != root->transform() ? t->gameObject() : nullptr;
}

// A missing child and a child without the component both end as a handle made from null, so
// callers need just one test.
template <class T>
engine::Handle<T> ChildComponent(engine::GameObject* root, const char* name) {
  engine::GameObject* go = ChildObject(root, name);
  return engine::HandleOf(go ? go->GetComponent<T>() : nullptr);
}

void SetActive(const engine::Handle<engine::GameObject>& go, bool active) {
  if (auto* g = go.get()) g->SetActive(active);
}

}  // namespace

// The pointer refers into the shared slot, so ClearTemplate invalidates it, along with pointers
// obtained from TemplateChild.
const nlohmann::json* UpdatePanel::TemplateDescription() {
  if (!g_templateTried) {
    g_templateTried = true;
    TemplateSlot() = engine::Resources::LoadTemplate("UpdatePanel");
  }
  return TemplateSlot() ? &*TemplateSlot() : nullptr;
}

const nlohmann::json* UpdatePanel::TemplateChild(const std::string& name) {
  const nlohmann::json* desc = TemplateDescription();
  return desc ? FindChild(*desc, name) : nullptr;
}

void UpdatePanel::ClearTemplate() {
  TemplateSlot().reset();
  g_templateTried = false;
}

UpdatePanel::UpdatePanel() {
  // No real progress value equals -1, so the setProgress(0) below passes the unchanged-value check
  // and sets the slider.
  m_progressValue = -1;
  offsetTimer = 2;
  totalTipOffset = 30;

  const nlohmann::json* desc = TemplateDescription();
  // Leaving here keeps the handles and tipList empty; the update methods then find nothing to
  // write to.
  if (!desc) return;
  engine::Handle<engine::GameObject> top = engine::GameObject::Find("Top");
  root_ = engine::Instantiate(*desc, top);
  engine::GameObject* root = root_.get();
  if (!root) return;
  root->SetName("UpdatePanel");
  root->transform()->SetLocalScale({1, 1, 1});
  root->transform()->SetLocalPosition({0, 0, 0});
  auto* rect = root->GetComponent<engine::RectTransform>();
  if (!rect) rect = root->AddComponent<engine::RectTransform>();
  // Anchors on opposite corners with zero offsets make the view fill its parent and follow its
  // size.
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->SetOffsetMin({0, 0});
  rect->SetOffsetMax({0, 0});

  m_progressBar = ChildComponent<engine::Slider>(root, "progressSlider");
  bar = engine::HandleOf(ChildObject(root, "progressSlider"));
  label = ChildComponent<engine::Text>(root, "TextField");
  NowVersion = ChildComponent<engine::Text>(root, "curVersionCodeLabel");
  NewVersion = ChildComponent<engine::Text>(root, "newVersionCodeLabel");
  texture = ChildComponent<engine::RawImage>(root, "Texture");
  effectNode = engine::HandleOf(ChildObject(root, "effectNode"));
  SetActive(effectNode, false);
  tipLabel = ChildComponent<engine::Text>(root, "tipLabel");
  maskGo = engine::HandleOf(ChildObject(root, "loadMask"));
  versionMaskGo = engine::HandleOf(ChildObject(root, "versionMask"));
  SetActive(versionMaskGo, false);
  loadTipGo = engine::HandleOf(ChildObject(root, "tipNode"));
  SetActive(loadTipGo, false);

  setProgress(0);
  curTimer = 0;
  curIndex = 0;
  tipList = kTips;
  if (auto* t = tipLabel.get()) t->text = tipList[0];

  if (auto* tex = texture.get()) {
    // An inactive picture is neither loaded nor fitted from here, as FitTexture is reached through
    // this coroutine.
    if (tex->gameObject()->activeInHierarchy()) tex->StartCoroutine(LoadTexture());
  }
}

engine::Routine UpdatePanel::LoadTexture() {
  engine::Handle<engine::RawImage> image = texture;
  std::string url = VOVudu::Utility::GetCombineClientStreanmingRootPath(true, false, false) + "loading.png";
  auto request = engine::WebRequest::Get(url);
  auto handler = std::make_shared<engine::DownloadHandlerTexture>(true);
  request->SetDownloadHandler(handler);
  co_await request->SendWebRequest();
  if (request->error().empty() && handler->texture()) {
    // The image may have gone during the wait, so the handle is resolved again. The loaded texture
    // is still stored in GameSetting below.
    if (auto* img = image.get()) {
      img->texture = handler->texture();
      img->color = {1, 1, 1, 1};
    }
    GameSetting::loadingTexture = handler->texture();
  }
  // Runs after a failed request too, so the picture already in place is also fitted.
  FitTexture();
  request->Dispose();
}

// The wider or taller side decides which dimension is kept. A 2400x1080 root needs a height of
// 2400 * 9 / 16 = 1350, giving offsets (0, 135); 1024x768 is too tall for that, so the width
// becomes about 1365.3 and the offsets about (170.7, 0).
glm::vec2 UpdatePanel::LoadingMatchOffset(float w, float h) {
  float tw, th;
  if (w * 9 * 0.0625f >= h) {
    tw = w;
    th = w * 9 / 16;
  } else {
    tw = h * 1.7777778f;
    th = h;
  }
  return {std::abs(tw - w) / 2, std::abs(th - h) / 2};
}

void UpdatePanel::FitTexture() {
  if (!GameSetting::isUseLoadingMatch) return;
  engine::Handle<engine::GameObject> uiRoot = engine::GameObject::Find("UI_Root");
  if (!uiRoot) return;
  auto* rootRect = uiRoot->GetComponent<engine::RectTransform>();
  engine::RawImage* img = texture.get();
  if (!rootRect || !img) return;
  auto* rect = img->gameObject()->GetComponent<engine::RectTransform>();
  if (!rect) return;
  glm::vec2 size = rootRect->size();
  glm::vec2 d = LoadingMatchOffset(size.x, size.y);
  // Opposite offsets push each edge outwards by the same amount, which keeps the picture centred.
  rect->SetOffsetMax(d);
  rect->SetOffsetMin(-d);
}

void UpdatePanel::setProgress(int progressValue) {
  if (progressValue == m_progressValue) return;
  m_progressValue = progressValue;
  // The bar does not drop below 5 %: 0 shows as 0.05 and 42 as 0.42. m_progressValue keeps the raw
  // number, so ProgressValue() still reports 0.
  if (auto* s = m_progressBar.get()) s->SetValue(static_cast<float>(std::max(progressValue, 5)) / 100.0f);
}

// The two modes use the labels differently: with b set, tips is the status line and the hint label
// rotates; otherwise tips goes to the hint label and the status line is cleared.
void UpdatePanel::InitView(bool b, const std::string& tips, float deltatime) {
  if (b) {
    UpdateTips(deltatime);
    if (auto* l = label.get()) l->text = tips;
  } else {
    if (auto* t = tipLabel.get()) t->text = tips;
    if (auto* l = label.get()) l->text.clear();
  }
  SetActive(bar, b);
  SetActive(loadTipGo, b);
}

void UpdatePanel::UpdateTips(float deltaTime) {
  engine::Text* t = tipLabel.get();
  if (!t || tipList.empty()) return;
  // The text is written only at the start of a turn, when the timer is exactly 0. With offsetTimer
  // 2 and steps of 0.5, four calls use up one hint and the fifth writes the next.
  if (curTimer == 0) t->text = tipList[static_cast<size_t>(curIndex) % tipList.size()];
  curTimer += deltaTime;
  if (curTimer >= offsetTimer) {
    curIndex = (curIndex + 1) % static_cast<int>(tipList.size());
    curTimer = 0;
  }
}

void UpdatePanel::SetMaskGo(bool isShow) {
  SetActive(maskGo, isShow);
  SetActive(versionMaskGo, isShow);
}

std::string UpdatePanel::VersionWithPatch(const std::string& version, const std::string& patch) {
  if (patch.empty()) return version;
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t dot = version.find('.', start);
    parts.push_back(version.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (parts.size() < 3) return version;
  parts[2] = patch;
  std::string out = parts[0];
  for (size_t i = 1; i < parts.size(); ++i) out += "." + parts[i];
  return out;
}

// An empty version leaves the label's current text in place.
void UpdatePanel::InitLocalVersion(const std::string& LocalVersion, const std::string& localSoVersion) {
  if (LocalVersion.empty()) return;
  if (auto* t = NowVersion.get()) t->text = "当前版本：" + VersionWithPatch(LocalVersion, localSoVersion);
}

void UpdatePanel::InitServerVersion(const std::string& ServerVersion, const std::string& serverSoVersion) {
  if (ServerVersion.empty()) return;
  if (auto* t = NewVersion.get()) t->text = "最新版本：" + VersionWithPatch(ServerVersion, serverSoVersion);
}

void UpdatePanel::InitVersion(const std::string& LocalVersion, const std::string& ServerVersion) {
  if (!LocalVersion.empty())
    if (auto* t = NowVersion.get()) t->text = "当前版本：" + LocalVersion;
  if (!ServerVersion.empty())
    if (auto* t = NewVersion.get()) t->text = "最新版本：" + ServerVersion;
}

void UpdatePanel::SetTipsAnimationOnZip(bool isTipAnimation, int curDeCompressPecent) {
  if (!isTipAnimation) return;
  std::string text = "正在初始化";
  if (curDeCompressPecent >= 1) text += "(" + std::to_string(curDeCompressPecent) + "%)";
  ++aTemp;
  // aTemp counts calls, not time. With totalTipOffset 30, integer division adds the first dot at
  // call 30 and the fourth at call 120; call 121 still shows four, then the count restarts.
  text += std::string(static_cast<size_t>(aTemp / totalTipOffset), '.');
  if (auto* t = tipLabel.get()) t->text = text;
  if (aTemp > 4 * totalTipOffset) aTemp = 0;
}

// Destroys the scene objects only; the panel object itself lives on until its owner releases it.
void UpdatePanel::Destory() {
  if (auto* go = root_.get()) engine::GameObject::Destroy(go);
}

void UpdatePanel::InitEffectBg() {
  if (auto* t = texture.get()) t->gameObject()->SetActive(false);
}

}  // namespace VOVudu::Update
