#include "engine/skinned_mesh_renderer.h"

#include "engine/material.h"
#include "engine/transform.h"

namespace engine {

std::shared_ptr<Material> SkinnedMeshRenderer::material() {
  if (sharedMaterial && !ownMaterial_) {
    sharedMaterial = std::make_shared<Material>(*sharedMaterial);
    ownMaterial_ = true;
  }
  return sharedMaterial;
}

void SkinnedMeshRenderer::SetMaterial(std::shared_ptr<Material> m) {
  sharedMaterial = std::move(m);
  ownMaterial_ = false;
}

void SkinnedMeshRenderer::AfterCopy(const CopyMap& map) {
  for (auto& bone : bones) map.Remap(bone);
  // A copy starts from the material it was given, as a new renderer would.
  ownMaterial_ = false;
}

}  // namespace engine
