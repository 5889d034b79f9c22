// Lua faces of the scene's render state as globals: RenderSettings.fog, Debug.DrawRay,
// StaticBatchingUtility.Combine, and the FPS and memory overlay FPSMemoryCounter.
#include "engine/debug.h"
#include "engine/fps_memory_counter.h"
#include "engine/render_settings.h"
#include "engine/static_batching.h"
#include "lua/class_builder.h"
#include "lua/color.h"
#include "lua/engine_bindings.h"

namespace lua {

// Binds four engine classes to the given Lua state, each through a ClassBuilder whose chained
// calls add the members Lua can use.
void RegisterSceneRenderClasses(LuaState& s) {
  // Fog goes through a getter and a setter, so a write from Lua runs SetFog.
  ClassBuilder<engine::RenderSettings>(s, "RenderSettings")
      .StaticProperty("fog", &engine::RenderSettings::fog, &engine::RenderSettings::SetFog);

  // The three DrawRay entries share a name and differ in argument count. Each lambda forwards just
  // what it received, so a missing colour or duration is left to the engine's own DrawRay.
  ClassBuilder<engine::Debug>(s, "Debug")
      .StaticFunction("DrawRay", [](const glm::vec3& o, const glm::vec3& d) { engine::Debug::DrawRay(o, d); })
      .StaticFunction("DrawRay", [](const glm::vec3& o, const glm::vec3& d, const Color& c) {
        engine::Debug::DrawRay(o, d, c.rgba);
      })
      .StaticFunction("DrawRay", [](const glm::vec3& o, const glm::vec3& d, const Color& c, float duration) {
        engine::Debug::DrawRay(o, d, c.rgba, duration);
      });

  ClassBuilder<engine::StaticBatchingUtility>(s, "StaticBatchingUtility")
      .StaticFunction("Combine", [](engine::GameObject* root) { engine::StaticBatchingUtility::Combine(root); });

  using engine::FPSMemoryCounter;
  // These are bound by member pointer alone, with no separate setter.
  ClassBuilder<FPSMemoryCounter>(s, "FPSMemoryCounter")
      .Property("showMemory", &FPSMemoryCounter::showMemory)
      .Property("updateInterval", &FPSMemoryCounter::updateInterval)
      .Property("fps", &FPSMemoryCounter::fps)
      .Property("text", &FPSMemoryCounter::text);
}

}  // namespace lua
