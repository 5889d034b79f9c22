/*
 * Checks the record that static batching keeps: one entry per effective Combine call, with its
 * root and the objects taken in.
 */
#include "engine/static_batching.h"

#include "support/engine_test.h"

namespace {

using engine::GameObject;
using engine::StaticBatchingUtility;
using StaticBatchingTest = qrva::test::EngineTest;

TEST_F(StaticBatchingTest, RecordsWhatWasBatchedUnderWhichRoot) {
  GameObject* root = GameObject::Create("Root").get();
  GameObject* a = GameObject::Create("A", root).get();
  GameObject* off = GameObject::Create("Off", root).get();
  // Active itself, yet left out of the batch because its parent is switched off.
  GameObject::Create("UnderOff", off);
  off->SetActive(false);
  GameObject* b = GameObject::Create("B", root).get();
  GameObject* b1 = GameObject::Create("B1", b).get();

  StaticBatchingUtility::Combine(root);
  // An explicit list is taken without a root, and its null entry is dropped, leaving two objects.
  StaticBatchingUtility::Combine({a, nullptr, b1}, nullptr);
  StaticBatchingUtility::Combine(nullptr);  // nothing to batch, nothing recorded

  const auto& batches = StaticBatchingUtility::batches();
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].root.get(), root);
  std::vector<GameObject*> first;
  for (auto& h : batches[0].objects) first.push_back(h.get());
  // Parents come before their children, and the root itself is not listed.
  EXPECT_EQ(first, (std::vector<GameObject*>{a, b, b1}));
  EXPECT_FALSE(batches[1].root);
  ASSERT_EQ(batches[1].objects.size(), 2u);
  EXPECT_EQ(batches[1].objects[1].get(), b1);
}

}  // namespace
