/*
 * Checks what a skinned mesh renderer owns and what it merely refers to. Setting a material gives
 * the renderer a private copy, and instantiating an object remaps bone references that point
 * inside the copied tree.
 */
#include "engine/skinned_mesh_renderer.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/material.h"
#include "engine/model_types.h"
#include "engine/scene.h"
#include "engine/shader.h"
#include "engine/transform.h"
#include "support/engine_test.h"

namespace {

class SkinnedMeshRendererTest : public qrva::test::EngineTest {};

TEST_F(SkinnedMeshRendererTest, MaterialIsTheRenderersOwnCopy) {
  auto shared = std::make_shared<engine::Material>(engine::Shader::Find("UI/Default"));
  shared->SetFloat("posZ", 1);
  auto a = engine::GameObject::Create("A")->AddComponent<engine::SkinnedMeshRenderer>();
  auto b = engine::GameObject::Create("B")->AddComponent<engine::SkinnedMeshRenderer>();
  a->SetMaterial(shared);
  b->SetMaterial(shared);
  a->material()->SetFloat("posZ", 2);
  // Both accessors return the renderer's one copy, so a change through either shows in the other
  // but not in the shared asset or in the second renderer.
  EXPECT_EQ(a->material(), a->sharedMaterial());
  EXPECT_FLOAT_EQ(a->material()->GetFloat("posZ"), 2);
  EXPECT_FLOAT_EQ(shared->GetFloat("posZ"), 1);
  EXPECT_FLOAT_EQ(b->material()->GetFloat("posZ"), 1);
  EXPECT_NE(b->material(), shared);

  // A material given again is copied again: changes never reach the asset.
  a->SetMaterial(shared);
  a->material()->SetFloat("posZ", 3);
  EXPECT_FLOAT_EQ(shared->GetFloat("posZ"), 1);

  // With no material set the accessor returns null and does not create a default.
  auto none = engine::GameObject::Create("C")->AddComponent<engine::SkinnedMeshRenderer>();
  EXPECT_EQ(none->material(), nullptr);
}

TEST_F(SkinnedMeshRendererTest, CopiedBonesInsideTheTreeMoveToTheCopies) {
  engine::RegisterModelTypes();
  auto model = engine::GameObject::Create("Model");
  auto spine = engine::GameObject::Create("Spine", model);
  auto other = engine::GameObject::Create("Other");
  auto* skin = model->AddComponent<engine::SkinnedMeshRenderer>();
  // One bone of each kind: inside the copied tree, empty, and outside it. Only the first may
  // change in the copy; the empty slot has to stay in place because the bones are compared by
  // index.
  skin->bones = {engine::HandleOf(spine->transform()), {}, engine::HandleOf(other->transform())};
  auto copy = engine::Instantiate(model.get());
  auto* copied = copy->GetComponent<engine::SkinnedMeshRenderer>();
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copied->bones.size(), 3u);
  EXPECT_EQ(copied->bones[0].get(), copy->transform()->Find("Spine"));
  EXPECT_EQ(copied->bones[1].get(), nullptr);
  EXPECT_EQ(copied->bones[2].get(), other->transform());
}

}  // namespace
