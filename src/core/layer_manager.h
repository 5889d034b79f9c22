// The layer names the game uses, their engine indices (looked up once, at start-up), and masks
// built from names or indices. Main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/layer_mask.h"

class LayerManager {
 public:
  static constexpr const char* Default = "Default";
  static constexpr const char* TransparentFX = "TransparentFX";
  static constexpr const char* IgnoreRaycast = "Ignore Raycast";
  static constexpr const char* Water = "Water";
  static constexpr const char* UI = "UI";
  static constexpr const char* UIElement = "UIElement";
  static constexpr const char* MainPlayer = "MainPlayer";
  static constexpr const char* Monster = "Monster";
  static constexpr const char* Player = "Player";
  static constexpr const char* Npc = "Npc";
  static constexpr const char* Ground = "Ground";
  static constexpr const char* Collider = "Collider";
  static constexpr const char* Terrain = "Terrain";
  static constexpr const char* Collection = "Collection";
  static constexpr const char* Stone = "Stone";

  static inline int Default_Layer = engine::LayerMask::NameToLayer(Default);
  static inline int TransparentFX_Layer = engine::LayerMask::NameToLayer(TransparentFX);
  static inline int IgnoreRaycast_Layer = engine::LayerMask::NameToLayer(IgnoreRaycast);
  static inline int Water_Layer = engine::LayerMask::NameToLayer(Water);
  static inline int UI_Layer = engine::LayerMask::NameToLayer(UI);
  static inline int UIElement_Layer = engine::LayerMask::NameToLayer(UIElement);
  static inline int MainPlayer_Layer = engine::LayerMask::NameToLayer(MainPlayer);
  static inline int Monster_Layer = engine::LayerMask::NameToLayer(Monster);
  static inline int Player_Layer = engine::LayerMask::NameToLayer(Player);
  static inline int Npc_Layer = engine::LayerMask::NameToLayer(Npc);
  static inline int Ground_Layer = engine::LayerMask::NameToLayer(Ground);
  static inline int Collider_Layer = engine::LayerMask::NameToLayer(Collider);
  static inline int Terrain_Layer = engine::LayerMask::NameToLayer(Terrain);
  static inline int Collection_Layer = engine::LayerMask::NameToLayer(Collection);
  static inline int Stone_Layer = engine::LayerMask::NameToLayer(Stone);

  // OR of 1 << (layer index mod 32): an undefined name (-1) contributes bit 31.
  static int GetLayerMask(const std::vector<std::string>& names);
  static int GetLayerMask(const std::vector<int>& layers);
  static int GetLayerNoMask(const std::vector<std::string>& names) { return ~GetLayerMask(names); }
  static int GetLayerNoMask(const std::vector<int>& layers) { return ~GetLayerMask(layers); }
};
