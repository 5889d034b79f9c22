/*
 * Runs the engine class registrars in turn on one state, beginning with the one for Object and
 * Component, which the collider classes build on.
 */
#include "lua/engine_bindings.h"

namespace lua {

void RegisterEngineClasses(LuaState& s) {
  RegisterGameObjectClasses(s);
  RegisterColliderClass(s);
  RegisterNavMeshClass(s);
  RegisterApplicationClass(s);
  RegisterWebRequestClasses(s);
  RegisterRoutineClass(s);
  RegisterCameraAndInputClasses(s);
  RegisterRectTransformClasses(s);
  RegisterUiClasses(s);
  RegisterLayoutClasses(s);
  RegisterGraphicsClasses(s);
  RegisterSceneRenderClasses(s);
  RegisterAnimationClasses(s);
}

}  // namespace lua
