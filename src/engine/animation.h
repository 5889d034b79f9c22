// Animation stand-ins: clips by name, the animator with its controller's clips and culling mode,
// and the legacy animation component with its named clips and default clip. Nothing plays here:
// the components keep what scripts set so the rest of the system and tests can read it.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {

class AnimationClip : public Object {
 public:
  AnimationClip() = default;
  explicit AnimationClip(std::string name) : Object(std::move(name)) {}
};

// The clips an animator's controller refers to, in the controller's order.
class RuntimeAnimatorController : public Object {
 public:
  std::vector<std::shared_ptr<AnimationClip>> animationClips;
};

// Numbered as the engine numbers them; scripts pass these values.
enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

class Animator : public Component {
 public:
  std::shared_ptr<RuntimeAnimatorController> runtimeAnimatorController;
  AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
};

// The legacy animation component: clips under names of their own, and the clip it plays by default.
class Animation : public Component {
 public:
  std::shared_ptr<AnimationClip> clip;

  // Adds clip under newName; a clip already under that name is replaced, keeping its place.
  void AddClip(std::shared_ptr<AnimationClip> clip, const std::string& newName);
  // The clip under that name, or null.
  std::shared_ptr<AnimationClip> GetClip(const std::string& name) const;
  int GetClipCount() const { return static_cast<int>(clips_.size()); }

 private:
  std::vector<std::pair<std::string, std::shared_ptr<AnimationClip>>> clips_;
};

}  // namespace engine
