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
  // The material as given (an asset that other renderers may share).
  std::shared_ptr<Material> sharedMaterial;

  // This renderer's own material: on the first read a copy of sharedMaterial is made and becomes
  // sharedMaterial, so changes to it stay on this renderer. Null when there is no material.
  std::shared_ptr<Material> material();
  // Sets sharedMaterial; the next read of material() copies it again.
  void SetMaterial(std::shared_ptr<Material> m);

  // Bone transforms in the mesh's bone order; an entry may be empty.
  std::vector<Handle<Transform>> bones;

  // Bones inside the copied tree move to their copies.
  void AfterCopy(const CopyMap& map) override;

 private:
  bool ownMaterial_ = false;
};

}  // namespace engine
