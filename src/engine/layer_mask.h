// The project's layer table: names by index (32 layers) and masks built from names.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  // The index of a named layer, or -1 when the project does not define it.
  static int NameToLayer(std::string_view name);
  // The name of a layer, or "" for an undefined or out-of-range index.
  static std::string LayerToName(int layer);
  // OR of the bits of the named layers; undefined names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
