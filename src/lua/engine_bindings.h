// The engine classes Lua uses. The engine layer knows nothing of Lua, so their registrations live
// here and are run by RegisterAll ahead of the system's own registrars.
#pragma once

namespace lua {

class LuaState;

void RegisterEngineClasses(LuaState& s);

void RegisterGameObjectClasses(LuaState& s);
void RegisterColliderClass(LuaState& s);
void RegisterNavMeshClass(LuaState& s);
void RegisterApplicationClass(LuaState& s);
void RegisterWebRequestClasses(LuaState& s);
void RegisterWwwClass(LuaState& s);
void RegisterRoutineClass(LuaState& s);
void RegisterCameraAndInputClasses(LuaState& s);
void RegisterRectTransformClasses(LuaState& s);
void RegisterUiClasses(LuaState& s);
void RegisterLayoutClasses(LuaState& s);
void RegisterGraphicsClasses(LuaState& s);
void RegisterSceneRenderClasses(LuaState& s);
void RegisterAnimationClasses(LuaState& s);

}  // namespace lua
