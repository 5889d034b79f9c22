// Lua face of LoopScrollRectController (a global; LoopScrollRectController.AdapationType as a field).
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "lua/class_builder.h"
#include "lua/registry.h"
#include "ui/loop_scroll_rect_controller.h"

namespace {

using C = LoopScrollRectController;

// Keeps two lists of names: the component registry's fields and the Lua class's members. A member
// added to one does not appear in the other.
void Register(lua::LuaState& s) {
  // adapationType and isInit are absent from these fields and are exposed to Lua only.
  engine::ComponentRegistry::Register<C>("LoopScrollRectController")
      .Field("cellSize", &C::cellSize)
      .Field("cellOffset", &C::cellOffset)
      .Field("numberOfColumns", &C::numberOfColumns)
      .Field("waitFrameFlag", &C::waitFrameFlag);
  // Scripts reach the members by these strings, so renaming a C++ member leaves scripts working as
  // long as its string stays.
  lua::ClassBuilder<C>(s, "LoopScrollRectController")
      .Inherits<engine::Component>()
      .Method("Init", &C::Init)
      .Method("refresh", &C::refresh)
      .Method("DestoryAllItem", &C::DestoryAllItem)
      .Method("SetWaitFrameFlag", &C::SetWaitFrameFlag)
      .Method("SetCompleteFunc", &C::SetCompleteFunc)
      .Property("cellSize", &C::cellSize)
      .Property("cellOffset", &C::cellOffset)
      .Property("numberOfColumns", &C::numberOfColumns)
      .Property("adapationType", &C::adapationType)
      .Property("isInit", &C::isInit)
      .Property("waitFrameFlag", &C::waitFrameFlag);
  // The last argument names the class built above as the enum's parent, so that string must match
  // the class name.
  lua::EnumBuilder<C::AdapationType>(s, "AdapationType", "LoopScrollRectController")
      .Value("ModifyColumns", C::AdapationType::ModifyColumns)
      .Value("ModifyColumnsCenter", C::AdapationType::ModifyColumnsCenter)
      .Value("FixedColumns", C::AdapationType::FixedColumns)
      .Value("FixedColumnsCenter", C::AdapationType::FixedColumnsCenter);
}

lua::Registrar registrar("LoopScrollRectController", Register);

}  // namespace
