// Lua face of LuaUtils' UI look operations (module Assets.Code._Manager).
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/ui/graphic.h"
#include "lua/class_builder.h"
#include "lua/registry.h"
#include "ui/lua_utils.h"

namespace {

using Assets::Code::_Manager::LuaUtils;
using engine::GameObject;

// In SetImageGray and SetSceneObjectGray, value true gives the normal look and false the grey one.
// Null or destroyed targets are skipped quietly by these two and by SetImageAlph, while the colour
// setters throw.
void Register(lua::LuaState& s) {
  // Each lambda spells out the argument list that scripts use and forwards it unchanged.
  lua::ClassBuilder<LuaUtils>(s, "LuaUtils", "Assets.Code._Manager")
      .StaticFunction("SetImageGray", [](engine::Image* image, bool value) { LuaUtils::SetImageGray(image, value); })
      .StaticFunction("SetSceneObjectGray", [](GameObject* go, bool value) { LuaUtils::SetSceneObjectGray(go, value); })
      .StaticFunction("SetImageColor", [](engine::Image* img, float r, float g, float b, float a) {
        // The alpha is always passed; SetImageAlph is the call that keeps red, green and blue.
        LuaUtils::SetImageColor(img, r, g, b, a);
      })
      .StaticFunction("SetRawImageColor", [](engine::RawImage* img, float r, float g, float b, float a) {
        LuaUtils::SetRawImageColor(img, r, g, b, a);
      })
      .StaticFunction("SetImageAlph", [](engine::Image* img, float value) { LuaUtils::SetImageAlph(img, value); })
      .StaticFunction("SetOutLine", [](GameObject* go, bool isSet) { LuaUtils::SetOutLine(go, isSet); })
      .StaticFunction("SetOutLineColor", [](GameObject* go, float r, float g, float b, float a) {
        // Has no effect until the object has an outline, which SetOutLine adds on first use.
        LuaUtils::SetOutLineColor(go, r, g, b, a);
      })
      .StaticFunction("SetTextShadow", [](GameObject* go, bool isSet) { LuaUtils::SetTextShadow(go, isSet); })
      .StaticFunction("SetTextGriadient", [](GameObject* go, bool isSet) { LuaUtils::SetTextGriadient(go, isSet); })
      .StaticFunction("SetRawImageTex",
                      [](engine::RawImage* image, engine::Camera* camera) { LuaUtils::SetRawImageTex(image, camera); });
}

// Runs Register through static initialization, under a name of its own.
lua::Registrar registrar("LuaUtilsLook", Register);

}  // namespace
