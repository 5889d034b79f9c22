// Lua face of LuaUtils: models and materials.
#include <vector>

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/material.h"
#include "engine/skinned_mesh_renderer.h"
#include "lua/class_builder.h"
#include "lua/color.h"
#include "lua/registry.h"
#include "ui/lua_utils.h"

namespace {

using Assets::Code::_Manager::LuaUtils;

// Apart from SetMatColorArray, the functions are bound directly. Names such as SetAnimationClicp
// are what scripts call, so they must change together with the scripts.
void Register(lua::LuaState& s) {
  lua::ClassBuilder<LuaUtils>(s, "LuaUtils", "Assets.Code._Manager")
      .StaticFunction("GetClip", &LuaUtils::GetClip)
      .StaticFunction("SetAnimationClicp", &LuaUtils::SetAnimationClicp)
      .StaticFunction("SetAnimatorCullingModel", &LuaUtils::SetAnimatorCullingModel)
      .StaticFunction("SetUIShadow", &LuaUtils::SetUIShadow)
      .StaticFunction("ChangeModelAlphaByTime", &LuaUtils::ChangeModelAlphaByTime)
      .StaticFunction("ShareSkeletonInstanceWithName", &LuaUtils::ShareSkeletonInstanceWithName)
      .StaticFunction("ReleaseHairBones", &LuaUtils::ReleaseHairBones)
      .StaticFunction("SetMaterialVector", &LuaUtils::SetMaterialVector)
      .StaticFunction("SetMatFloatArray", &LuaUtils::SetMatFloatArray)
      .StaticFunction("SetMatColorArray", [](engine::Material* mat, const std::vector<lua::Color>& colors) {
        // LuaUtils takes plain vectors, so the Lua colours are unpacked into a new list, keeping
        // their order; an empty list stays empty.
        std::vector<glm::vec4> rgba;
        rgba.reserve(colors.size());
        for (const lua::Color& c : colors) rgba.push_back(c.rgba);
        // The local list is not needed afterwards, so it is moved rather than copied.
        LuaUtils::SetMatColorArray(mat, std::move(rgba));
      });
}

// Registers this group during static initialization; its name sets it apart from the other
// LuaUtils groups.
lua::Registrar registrar("LuaUtils.Models", Register);

}  // namespace
