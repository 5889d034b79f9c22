#include "core/layer_manager.h"

#include <gtest/gtest.h>

namespace {

TEST(LayerManager, IndicesOfTheGameLayers) {
  EXPECT_EQ(LayerManager::Default_Layer, 0);
  EXPECT_EQ(LayerManager::IgnoreRaycast_Layer, 2);
  EXPECT_EQ(LayerManager::UI_Layer, 5);
  for (int l : {LayerManager::UIElement_Layer, LayerManager::MainPlayer_Layer, LayerManager::Monster_Layer,
                LayerManager::Player_Layer, LayerManager::Npc_Layer, LayerManager::Ground_Layer,
                LayerManager::Collider_Layer, LayerManager::Terrain_Layer, LayerManager::Collection_Layer,
                LayerManager::Stone_Layer, LayerManager::Water_Layer, LayerManager::TransparentFX_Layer})
    EXPECT_GT(l, 0);
}

TEST(LayerManager, MasksFromNames) {
  struct Row {
    std::vector<std::string> names;
    int mask;
  };
  for (const Row& r : {Row{{}, 0}, Row{{"Default", "Ignore Raycast"}, 5}, Row{{"Water"}, 16},
                       Row{{"NoSuchLayer"}, static_cast<int>(0x80000000u)},
                       Row{{"Default", "Default"}, 1}}) {
    EXPECT_EQ(LayerManager::GetLayerMask(r.names), r.mask);
    EXPECT_EQ(LayerManager::GetLayerNoMask(r.names), ~r.mask);
  }
  EXPECT_EQ(LayerManager::GetLayerNoMask(std::vector<std::string>{}), -1);
}

TEST(LayerManager, MasksFromIndicesTakeTheIndexModulo32) {
  struct Row {
    std::vector<int> layers;
    int mask;
  };
  for (const Row& r : {Row{{}, 0}, Row{{0, 2}, 5}, Row{{-1}, static_cast<int>(0x80000000u)}, Row{{32}, 1},
                       Row{{33, 31}, static_cast<int>(0x80000002u)}, Row{{-32}, 1}}) {
    EXPECT_EQ(LayerManager::GetLayerMask(r.layers), r.mask);
    EXPECT_EQ(LayerManager::GetLayerNoMask(r.layers), ~r.mask);
  }
}

}  // namespace
