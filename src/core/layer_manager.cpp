#include "core/layer_manager.h"

#include <cstdint>

namespace {
// The shift count is the index modulo 32 taken on the unsigned value, so -1 gives bit 31 and no
// negative shift ever happens.
uint32_t Bit(int layer) { return 1u << (static_cast<uint32_t>(layer) & 31u); }
}  // namespace

int LayerManager::GetLayerMask(const std::vector<std::string>& names) {
  uint32_t mask = 0;
  for (auto& n : names) mask |= Bit(engine::LayerMask::NameToLayer(n));
  return static_cast<int>(mask);
}

int LayerManager::GetLayerMask(const std::vector<int>& layers) {
  uint32_t mask = 0;
  for (int l : layers) mask |= Bit(l);
  return static_cast<int>(mask);
}
