/*
 * Compares the LayerManager constants with the engine's layer table and checks the bit masks built
 * from layer names or indices. Each layer sets the bit of its index, and GetLayerNoMask returns
 * the complement of GetLayerMask for the same input.
 */
#include "core/layer_manager.h"

#include <gtest/gtest.h>

namespace {

TEST(LayerManager, EachNameAndItsIndexOfTheEngineLayerTable) {
  const struct {
    const char* name;
    const char* text;
    int index;
    int engineIndex;  // the engine's layer table
  } rows[] = {
      {LayerManager::Default, "Default", LayerManager::Default_Layer, 0},
      {LayerManager::TransparentFX, "TransparentFX", LayerManager::TransparentFX_Layer, 1},
      {LayerManager::IgnoreRaycast, "Ignore Raycast", LayerManager::IgnoreRaycast_Layer, 2},
      {LayerManager::Water, "Water", LayerManager::Water_Layer, 4},
      {LayerManager::UI, "UI", LayerManager::UI_Layer, 5},
      {LayerManager::UIElement, "UIElement", LayerManager::UIElement_Layer, 8},
      {LayerManager::MainPlayer, "MainPlayer", LayerManager::MainPlayer_Layer, 9},
      {LayerManager::Monster, "Monster", LayerManager::Monster_Layer, 10},
      {LayerManager::Player, "Player", LayerManager::Player_Layer, 11},
      {LayerManager::Npc, "Npc", LayerManager::Npc_Layer, 12},
      {LayerManager::Ground, "Ground", LayerManager::Ground_Layer, 13},
      {LayerManager::Collider, "Collider", LayerManager::Collider_Layer, 14},
      {LayerManager::Terrain, "Terrain", LayerManager::Terrain_Layer, 15},
      {LayerManager::Collection, "Collection", LayerManager::Collection_Layer, 16},
      {LayerManager::Stone, "Stone", LayerManager::Stone_Layer, 17},
  };
  for (const auto& r : rows) {
    EXPECT_STREQ(r.name, r.text);
    EXPECT_EQ(r.index, engine::LayerMask::NameToLayer(r.text)) << r.text;
    // The written number also catches a layer that moved in the engine and in LayerManager alike,
    // which the comparison before it would let through.
    EXPECT_EQ(r.index, r.engineIndex) << r.text;
  }
}

TEST(LayerManager, MasksFromNames) {
  struct Row {
    std::vector<std::string> names;
    int mask;
  };
  // Layers 0 and 2 give 1 | 4 = 5. A repeated name is combined by OR and not added, so it stays 1.
  // An unknown name sets bit 31, the same mask that index -1 gives below.
  for (const Row& r : {Row{{}, 0}, Row{{"Default", "Ignore Raycast"}, 5}, Row{{"Water"}, 16},
                       Row{{"NoSuchLayer"}, static_cast<int>(0x80000000u)},
                       Row{{"Default", "Default"}, 1}}) {
    EXPECT_EQ(LayerManager::GetLayerMask(r.names), r.mask);
    EXPECT_EQ(LayerManager::GetLayerNoMask(r.names), ~r.mask);
  }
  // The vector type is spelled out because a bare {} would fit both the name and the index
  // overload. With no layer to leave out, all 32 bits are set, which is -1.
  EXPECT_EQ(LayerManager::GetLayerNoMask(std::vector<std::string>{}), -1);
}

TEST(LayerManager, MasksFromIndicesTakeTheIndexModulo32) {
  struct Row {
    std::vector<int> layers;
    int mask;
  };
  // Shifting by a negative count or by 32 and more is undefined in C++, so the index has to be
  // reduced first: 33 becomes 1 and sets 2, which with bit 31 makes 0x80000002, while 32 and -32
  // both become 0.
  for (const Row& r : {Row{{}, 0}, Row{{0, 2}, 5}, Row{{-1}, static_cast<int>(0x80000000u)}, Row{{32}, 1},
                       Row{{33, 31}, static_cast<int>(0x80000002u)}, Row{{-32}, 1}}) {
    EXPECT_EQ(LayerManager::GetLayerMask(r.layers), r.mask);
    EXPECT_EQ(LayerManager::GetLayerNoMask(r.layers), ~r.mask);
  }
}

}  // namespace
