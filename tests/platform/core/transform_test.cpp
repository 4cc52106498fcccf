// Transform hierarchy: world and local frames, re-parenting, sibling order and lookups.
#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace tarmac {
namespace {

// The tolerance is absolute and applied to each axis on its own, so a failure names the axis that
// is off.
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

class TransformTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so each starts with its own engine. The root indices
  // and the object count below depend on that.
  Engine engine;
};

TEST_F(TransformTest, ChildWorldFrameFollowsTheParentChain) {
  Transform& parent = engine.CreateGameObject("P")->transform();
  parent.SetPosition({10, 0, 0});
  parent.SetRotation(Quaternion::Euler(0, 90, 0));
  parent.SetLocalScale({2, 2, 2});
  Transform& child = engine.CreateGameObject("C", &parent)->transform();
  // Local (0, 0, 1) doubles to (0, 0, 2), a yaw of 90 degrees turns that to (2, 0, 0), and the
  // parent's (10, 0, 0) makes it 12.
  child.SetLocalPosition({0, 0, 1});
  ExpectNear(child.position(), {12, 0, 0});  // +z turned toward +x, doubled
  ExpectNear(child.forward(), {1, 0, 0});
  ExpectNear(parent.InverseTransformPoint(child.position()), {0, 0, 1});
  // Only the parent moves. Its turn and scale stay, so the child keeps its offset of (2, 0, 0).
  parent.SetPosition({0, 5, 0});
  ExpectNear(child.position(), {2, 5, 0});
  EXPECT_TRUE(child.hasChanged);
}

TEST_F(TransformTest, ReparentingKeepsTheWorldFrameUnlessAskedNotTo) {
  Transform& a = engine.CreateGameObject("A")->transform();
  a.SetPosition({5, 0, 0});
  a.SetRotation(Quaternion::Euler(0, 45, 0));
  Transform& t = engine.CreateGameObject("T")->transform();
  t.SetPosition({1, 2, 3});
  t.SetParent(&a);
  ExpectNear(t.position(), {1, 2, 3});
  // With false the local values are kept instead of the world ones, and at the root the two are
  // the same.
  t.SetParent(nullptr, false);
  ExpectNear(t.position(), t.localPosition());
  EXPECT_THROW(a.SetParent(&a), InvalidArgumentError);
  // Puts t back under a, so that the next call would close a loop.
  t.SetParent(&a);
  EXPECT_THROW(a.SetParent(&t), InvalidArgumentError) << "no parenting under one's own child";
}

TEST_F(TransformTest, RotateAroundMovesAndTurns) {
  Transform& t = engine.CreateGameObject("T")->transform();
  t.SetPosition({1, 0, 0});
  // A yaw of 90 degrees takes +z to +x, and therefore +x to -z.
  t.RotateAround({0, 0, 0}, Vector3::up(), 90);
  ExpectNear(t.position(), {0, 0, -1});
  EXPECT_NEAR(t.eulerAngles().y, 90, 1e-3);
}

TEST_F(TransformTest, SiblingOrderOfChildrenAndRootsAndLookupByPath) {
  Transform& root = engine.CreateGameObject("Root")->transform();
  for (const char* n : {"a", "b", "c"}) engine.CreateGameObject(n, &root);
  // Moving c to the front shifts the others along: c, a, b.
  root.GetChild(2).SetSiblingIndex(0);
  EXPECT_EQ(root.GetChild(0).gameObject().name, "c");
  EXPECT_EQ(root.GetChild(1).gameObject().name, "a");
  EXPECT_EQ(root.Find("b")->GetSiblingIndex(), 2);
  root.GetChild(0).SetAsLastSibling();
  EXPECT_EQ(root.GetChild(2).gameObject().name, "c");
  EXPECT_THROW(root.GetChild(3), ArgumentOutOfRangeError);

  GameObject* other = engine.CreateGameObject("Other");
  // Roots are numbered like siblings: Root was made first and has index 0.
  EXPECT_EQ(other->transform().GetSiblingIndex(), 1);
  other->transform().SetAsFirstSibling();
  EXPECT_EQ(engine.ActiveScene().roots()[0], other);
  engine.CreateGameObject("deep", root.Find("a"));
  EXPECT_EQ(engine.Find("Root/a/deep")->Path(), "Root/a/deep");
  EXPECT_EQ(engine.Find("deep")->name, "deep");
  // Only Root is switched off; deep, two levels below, disappears from lookups with it.
  root.gameObject().SetActive(false);
  EXPECT_EQ(engine.Find("deep"), nullptr) << "inactive objects are not found";
  // Passing true counts inactive objects too: Root, a, b, c, Other and deep.
  EXPECT_EQ(engine.FindObjectsOfType<Transform>(true).size(), 6u);
}

}  // namespace
}  // namespace tarmac
