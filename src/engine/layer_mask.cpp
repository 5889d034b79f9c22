/*
 * Translates between layer names and numbers through one fixed table indexed by layer; masks are
 * built from the same lookup.
 */
#include "engine/layer_mask.h"

#include <array>

namespace engine {

namespace {
// The built-in layers at their usual places, then the project's own layers from 8 on.
const std::array<const char*, LayerMask::kLayerCount>& Names() {
  static const std::array<const char*, LayerMask::kLayerCount> names = {
      "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
      "UIElement", "MainPlayer", "Monster", "Player", "Npc", "Ground", "Collider", "Terrain",
      "Collection", "Stone", "", "", "", "", "", "",
      "", "", "", "", "", "", "", ""};
  return names;
}
}  // namespace

// Takes the first exact match, case included; an empty or unknown name gives -1.
int LayerMask::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  auto& n = Names();
  for (int i = 0; i < kLayerCount; ++i)
    if (name == n[static_cast<size_t>(i)]) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[static_cast<size_t>(layer)];
}

// Sets one bit per known name and skips unknown ones: "Water" (4) and "UI" (5) give 16 + 32 = 48.
// The unsigned shift keeps layer 31 well defined.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  unsigned mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    if (l >= 0) mask |= 1u << l;
  }
  return static_cast<int>(mask);
}

}  // namespace engine
