// LuaUtils: the look of UI graphics: grey images, colours, outline, shadow and gradient effects,
// and a camera rendered into a raw image.
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "core/utility.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/material.h"
#include "engine/render_texture.h"
#include "engine/shader.h"
#include "engine/ui/graphic.h"
#include "engine/ui/shadow.h"
#include "ui/lua_utils.h"
#include "ui/ui_mesh_effects.h"

namespace Assets::Code::_Manager {

std::shared_ptr<engine::Material> LuaUtils::_grayMaterial;
std::shared_ptr<engine::RenderTexture> LuaUtils::_renderTexture;

namespace {

using engine::GameObject;

constexpr glm::vec4 kNormal{1, 1, 1, 1};
constexpr glm::vec4 kGray{1, 0, 1, 1};

// The material each grey image had before, kept until it is given back (or the image is gone).
struct SavedMaterial {
  engine::Handle<engine::Image> image;
  std::shared_ptr<engine::Material> material;
};

class SavedMaterials {
 public:
  void Save(engine::Image* image) {
    if (saved_.size() >= pruneAt_) Prune();
    saved_[image->GetInstanceID()] = {engine::HandleOf(image), image->material};
  }
  // The image's own material (null, the kind's default, when none was kept); forgotten here.
  std::shared_ptr<engine::Material> Take(engine::Image* image) {
    auto it = saved_.find(image->GetInstanceID());
    if (it == saved_.end()) return nullptr;
    auto material = it->second.image.get() == image ? std::move(it->second.material) : nullptr;
    saved_.erase(it);
    return material;
  }

 private:
  // Drops the images destroyed while grey; runs when the table has doubled since the last time.
  void Prune() {
    std::erase_if(saved_, [](const auto& entry) { return !entry.second.image; });
    pruneAt_ = std::max<size_t>(64, 2 * saved_.size());
  }
  std::unordered_map<int64_t, SavedMaterial> saved_;
  size_t pruneAt_ = 64;
};

SavedMaterials& Saved() {
  static SavedMaterials saved;
  return saved;
}

const std::shared_ptr<engine::Material>& GrayMaterial() {
  if (!LuaUtils::_grayMaterial)
    LuaUtils::_grayMaterial = std::make_shared<engine::Material>(engine::Shader::Find(engine::Shader::kUIDefaultGray));
  return LuaUtils::_grayMaterial;
}

template <class T>
T* Require(T* object, const char* what) {
  if (!object || object->IsDestroyed()) throw std::invalid_argument(std::string(what) + " expected");
  return object;
}

void SetMaterial(engine::Graphic* graphic, std::shared_ptr<engine::Material> material) {
  graphic->material = std::move(material);
  graphic->SetMaterialDirty();
}

void SetColor(engine::Graphic* graphic, glm::vec4 color) {
  graphic->color = color;
  graphic->SetVerticesDirty();
}

// The effect of kind T on go (the first one that is a T), switched; added when there is none.
template <class T>
void SwitchEffect(GameObject* go, bool isSet) {
  Require(go, "a scene object");
  T* effect = go->GetComponent<T>();
  if (!effect) effect = go->AddComponent<T>();
  effect->SetEnabled(isSet);
}

// Utility.SetEnableColor greys through SetImageGray; the core layer cannot see this one, so it
// is handed over when the program starts.
[[maybe_unused]] const bool kGrayHookInstalled = [] {
  VOVudu::Utility::imageGray = &LuaUtils::SetImageGray;
  return true;
}();

}  // namespace

void LuaUtils::SetImageGray(engine::Image* image, bool value) {
  if (!image || image->IsDestroyed()) return;
  const auto& gray = GrayMaterial();
  if (image->material != gray) {
    Saved().Save(image);
    SetMaterial(image, gray);
  }
  if (value) {
    SetColor(image, kNormal);
    SetMaterial(image, Saved().Take(image));
  } else {
    SetColor(image, kGray);
  }
}

void LuaUtils::SetSceneObjectGray(GameObject* go, bool value) {
  if (!go || go->IsDestroyed()) return;
  auto* graphic = go->GetComponent<engine::Graphic>();
  if (!graphic) throw std::invalid_argument(go->GetName() + " has no graphic");
  const auto& gray = GrayMaterial();
  if (graphic->material != gray) SetMaterial(graphic, gray);
  SetColor(graphic, value ? kNormal : kGray);
}

void LuaUtils::SetImageColor(engine::Image* img, float r, float g, float b, float a) {
  SetColor(Require(img, "an image"), {r, g, b, a});
}

void LuaUtils::SetRawImageColor(engine::RawImage* img, float r, float g, float b, float a) {
  SetColor(Require(img, "a raw image"), {r, g, b, a});
}

void LuaUtils::SetImageAlph(engine::Image* img, float value) {
  if (!img || img->IsDestroyed()) return;
  SetColor(img, {glm::vec3(img->color), value});
}

void LuaUtils::SetOutLine(GameObject* go, bool isSet) { SwitchEffect<engine::Outline>(go, isSet); }

void LuaUtils::SetOutLineColor(GameObject* go, float r, float g, float b, float a) {
  auto* outline = Require(go, "a scene object")->GetComponent<engine::Outline>();
  if (!outline) return;
  outline->effectColor = {r, g, b, a};
  if (auto* graphic = outline->graphic()) graphic->SetVerticesDirty();
}

void LuaUtils::SetTextShadow(GameObject* go, bool isSet) { SwitchEffect<engine::Shadow>(go, isSet); }

void LuaUtils::SetTextGriadient(GameObject* go, bool isSet) { SwitchEffect<::Gradient>(go, isSet); }

void LuaUtils::SetRawImageTex(engine::RawImage* image, engine::Camera* camera) {
  Require(image, "a raw image");
  Require(camera, "a camera");
  if (!_renderTexture) {
    _renderTexture = std::make_shared<engine::RenderTexture>(camera->pixelWidth() / 2, camera->pixelHeight() / 2, 0);
    _renderTexture->depth = 24;
  }
  camera->targetTexture = _renderTexture;
  camera->Render();
  engine::RenderTexture::SetActive(_renderTexture);
  camera->targetTexture = nullptr;
  engine::RenderTexture::SetActive(nullptr);
  image->texture = _renderTexture;
  image->SetAllDirty();
}

}  // namespace Assets::Code::_Manager
