/*
 * Keeps named clips in the order they were added, searching the list from the front.
 */
#include "engine/animation.h"

#include <stdexcept>

namespace engine {

void Animation::AddClip(std::shared_ptr<AnimationClip> c, const std::string& newName) {
  // With null clips refused, a null from GetClip means that the name is absent.
  if (!c) throw std::invalid_argument("Animation.AddClip: no clip");
  for (auto& [name, held] : clips_)
    if (name == newName) {
      // Replaced in place, so names stay unique and the other clips keep their positions.
      held = std::move(c);
      return;
    }
  clips_.emplace_back(newName, std::move(c));
}

std::shared_ptr<AnimationClip> Animation::GetClip(const std::string& name) const {
  for (const auto& [n, c] : clips_)
    if (n == name) return c;
  return nullptr;
}

}  // namespace engine
