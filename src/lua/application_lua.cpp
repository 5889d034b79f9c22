// Lua face of the engine's application: Application.Quit() and Application.Quit(code), which end
// the frame loop after the current frame.
#include "engine/application.h"
#include "lua/class_builder.h"
#include "lua/engine_bindings.h"

namespace lua {

void RegisterApplicationClass(LuaState& s) {
  ClassBuilder<engine::Application>(s, "Application")
      .StaticFunction("Quit", [] { engine::Application::Quit(0); })
      .StaticFunction("Quit", [](int exitCode) { engine::Application::Quit(exitCode); });
}

}  // namespace lua
