// Lua face of the engine's application: Application.Quit() and Application.Quit(code), which end
// the frame loop after the current frame, and the background loading priority (0 low, 1 below
// normal, 2 normal, 4 high).
#include "engine/application.h"
#include "lua/class_builder.h"
#include "lua/engine_bindings.h"

namespace lua {

void RegisterApplicationClass(LuaState& s) {
  ClassBuilder<engine::Application>(s, "Application")
      .StaticFunction("Quit", [] { engine::Application::Quit(0); })
      .StaticFunction("Quit", [](int exitCode) { engine::Application::Quit(exitCode); })
      .StaticProperty("backgroundLoadingPriority",
                      [] { return static_cast<int>(engine::Application::backgroundLoadingPriority()); });
}

}  // namespace lua
