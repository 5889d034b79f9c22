// The skinned model renderer stand-in: its material and the bone transforms it is skinned to.
// Nothing is drawn. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {

class Material;
class Transform;

class SkinnedMeshRenderer : public Component {
 public:
  // The material as given (an asset that other renderers may share), or this renderer's own copy
  // once material() has made it.
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  // This renderer's own material: the first read after a material is given copies it, so changes
  // stay on this renderer. Null when there is no material.
  std::shared_ptr<Material> material();
  // Gives the renderer a material (shared or not); the next read of material() copies it.
  void SetMaterial(std::shared_ptr<Material> m);

  // Bone transforms in the mesh's bone order; an entry may be empty.
  std::vector<Handle<Transform>> bones;

  // Bones inside the copied tree move to their copies.
  void AfterCopy(const CopyMap& map) override;

 private:
  std::shared_ptr<Material> material_;
  bool ownMaterial_ = false;
};

}  // namespace engine
