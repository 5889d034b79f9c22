#include "engine/skinned_mesh_renderer.h"

#include "engine/material.h"
#include "engine/transform.h"

namespace engine {

std::shared_ptr<Material> SkinnedMeshRenderer::material() {
  if (material_ && !ownMaterial_) {
    material_ = std::make_shared<Material>(*material_);
    ownMaterial_ = true;
  }
  return material_;
}

void SkinnedMeshRenderer::SetMaterial(std::shared_ptr<Material> m) {
  material_ = std::move(m);
  ownMaterial_ = false;
}

void SkinnedMeshRenderer::AfterCopy(const CopyMap& map) {
  for (auto& bone : bones) map.Remap(bone);
  // The copy shares the original's material until it makes its own, as a renderer given it would.
  ownMaterial_ = false;
}

}  // namespace engine
