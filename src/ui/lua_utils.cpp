/*
 * Defines the static state that the LuaUtils operations share, and forwards two MD5 requests to
 * the content update code: one hashes a file, the other looks a name up in the packaged table.
 */
#include "ui/lua_utils.h"

#include "content/md5_hex.h"
#include "content/update_manager.h"
#include "engine/camera.h"
#include "engine/shader.h"

namespace Assets::Code::_Manager {

engine::Handle<engine::Camera> LuaUtils::UICamera;
engine::Handle<engine::Camera> LuaUtils::MainCamera;
glm::vec3 LuaUtils::changeCameraRotate{0.0f, 0.0f, 0.0f};
bool LuaUtils::isChangeCameraRotate = false;
std::shared_ptr<engine::Shader> LuaUtils::_objectAlphaShader;

std::string LuaUtils::GetAssetMD5(const std::string& assetName) { return VOVudu::Update::Md5OfFile(assetName); }

std::optional<std::string> LuaUtils::ChangeAssetPath(std::string_view name) {
  return VOVudu::Update::UpdateManager::PackagedAssetMd5(name);
}

}  // namespace Assets::Code::_Manager
