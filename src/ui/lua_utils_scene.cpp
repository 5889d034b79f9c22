// LuaUtils: scene and global state.
#include <stdexcept>

#include "core/game_setting.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/debug.h"
#include "engine/fps_memory_counter.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/render_settings.h"
#include "engine/shader.h"
#include "engine/static_batching.h"
#include "engine/ui/canvas_scaler.h"
#include "ui/lua_utils.h"

namespace Assets::Code::_Manager {

namespace {

constexpr const char* kUICameraObject = "UI_Camera";
constexpr const char* kUIRootObject = "UI_Root";
constexpr const char* kPlayerMaxLevelKey = "QRVA_PlayerMaxLevel";
// Wider screens than 16:9 keep the UI's height, narrower ones its width.
constexpr float kWidestMatchWidth = 1.7777778f;

// Turns a missing object into an exception that names it, so Init does not go on with null.
engine::GameObject* Required(const char* name) {
  auto go = engine::GameObject::Find(name);
  if (!go) throw std::runtime_error(std::string("no scene object \"") + name + "\"");
  return go.get();
}

}  // namespace

// Has to run before ChangeModelAlphaByTime, which uses the shader stored here. The objects and the
// scaler are checked before any shared field is written, so those failures leave the earlier state
// intact.
void LuaUtils::Init() {
  engine::GameObject* uiCamera = Required(kUICameraObject);
  engine::GameObject* uiRoot = Required(kUIRootObject);
  auto* scaler = uiRoot->GetComponent<engine::CanvasScaler>();
  if (!scaler) throw std::runtime_error(std::string("\"") + kUIRootObject + "\" has no canvas scaler");

  MainCamera = engine::HandleOf(engine::Camera::main());
  UICamera = engine::HandleOf(uiCamera->GetComponent<engine::Camera>());
  _objectAlphaShader = engine::Shader::Find(engine::Shader::kObjectAlpha);
  float ratio = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  // 1920x1080 equals the limit and gives 0, as does 1024x768 (1.33); 2400x1080 (2.22) gives 1.
  scaler->matchWidthOrHeight = ratio <= kWidestMatchWidth ? 0.0f : 1.0f;
}

// The main camera may differ after a scene change, so its handle is fetched again; UICamera keeps
// the one from Init.
void LuaUtils::ChangeSceneComplete() { MainCamera = engine::HandleOf(engine::Camera::main()); }

// The stored level only rises: with 30 stored, 25 is ignored and 31 is written. A missing key
// counts as 0.
void LuaUtils::SetPlayerMaxLevelToEngine(int level) {
  if (engine::Prefs::GetInt(kPlayerMaxLevelKey, 0) < level) engine::Prefs::SetInt(kPlayerMaxLevelKey, level);
}

void LuaUtils::SetChangeCameraRotate(const glm::vec3& changeVector) {
  // The flag is only ever raised here; scripts can lower it through the property of the same name.
  isChangeCameraRotate = true;
  changeCameraRotate = changeVector;
}

glm::vec3 LuaUtils::GetChangeCameraRotate() { return changeCameraRotate; }

void LuaUtils::SceneObjCombine(engine::GameObject* go) {
  if (!go) throw std::invalid_argument("no scene object");
  engine::StaticBatchingUtility::Combine(go);
}

void LuaUtils::SetFog(bool value) {
  // Writes only on a real change.
  if (engine::RenderSettings::fog() != value) engine::RenderSettings::SetFog(value);
}

void LuaUtils::SetLoadingPriority(int priorityLevel) {
  using P = engine::ThreadPriority;
  switch (priorityLevel) {
    // Only these four values reach the cast; any other number leaves the priority as it was.
    case static_cast<int>(P::Low):
    case static_cast<int>(P::BelowNormal):
    case static_cast<int>(P::Normal):
    case static_cast<int>(P::High):
      engine::Application::SetBackgroundLoadingPriority(static_cast<P>(priorityLevel));
      break;
    default: break;
  }
}

void LuaUtils::ChangeFixedUpdateState(bool isOpen) { GameSetting::openFixedUpdate = isOpen; }

// Switches the memory display only; the counter object stays active, and a missing one is ignored.
void LuaUtils::SetActiveFPSMemoryCounter(bool isEnable) {
  auto go = engine::GameObject::Find(engine::FPSMemoryCounter::ObjectName);
  if (!go) return;
  if (auto* counter = go->GetComponent<engine::FPSMemoryCounter>()) counter->showMemory = isEnable;
}

void LuaUtils::DebugDrawRay(const glm::vec3& origin, const glm::vec3& direction) {
  engine::Debug::DrawRay(origin, direction, glm::vec4(1, 0, 0, 1), 10.0f);
}

// This also removes the stored maximum level, so SetPlayerMaxLevelToEngine starts again from 0.
void LuaUtils::DeleteAllPrefs() { engine::Prefs::DeleteAll(); }

void LuaUtils::DeletePrefsKey(const std::string& key) { engine::Prefs::DeleteKey(key); }

void LuaUtils::AddScreenPostEffectComponent(engine::Camera*, const std::string&) {}

}  // namespace Assets::Code::_Manager
