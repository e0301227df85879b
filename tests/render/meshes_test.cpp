// The mesh registry's bookkeeping and its frustum test, without a GL context.
#include "render/meshes.h"

#include <gtest/gtest.h>

#include "platform/window.h"

namespace {

// Each test starts with no table, as the game does before the first allocation.
class MeshRegistry : public ::testing::Test {
 protected:
  void SetUp() override { dropTable(); }
  void TearDown() override { dropTable(); }
  static void dropTable() {
    delete[] meshTable;
    meshTable = nullptr;
    meshTableSize = 0;
  }
  // Takes a slot as compileMesh would, with a made-up list name.
  static int32_t takeSlot(float radius = 1.0f) {
    const int32_t slot = allocMeshSlot();
    meshTable[slot] = {3, false, radius, static_cast<unsigned int>(1000 + slot)};
    return slot;
  }
};

TEST_F(MeshRegistry, SlotsStartAtOneAndTheTableGrowsByTen) {
  for (int32_t expected = 1; expected <= 56; ++expected) ASSERT_EQ(takeSlot(), expected);
  EXPECT_EQ(meshTableSize, 57);
  EXPECT_EQ(takeSlot(), 57);
  EXPECT_EQ(meshTableSize, 67);
  for (int32_t slot = 58; slot < 67; ++slot) EXPECT_EQ(meshTable[slot].list, 0u) << slot;
  // The entries made before the growth were kept.
  EXPECT_EQ(meshTable[56].list, 1056u);
  EXPECT_EQ(meshTable[0].list, 0u);
}

TEST_F(MeshRegistry, FreedSlotIsHandedOutAgain) {
  takeSlot();
  const int32_t middle = takeSlot();
  takeSlot();
  meshTable[middle] = MeshSlot();
  EXPECT_EQ(allocMeshSlot(), middle);
}

TEST_F(MeshRegistry, NoCornersTakesNoSlotAndLeavesTheOutputAlone) {
  int32_t slot = 42;
  compileMesh(nullptr, nullptr, slot, nullptr, nullptr, nullptr, 0);
  compileScaledMesh(slot, 2.0f, nullptr, nullptr, nullptr, nullptr, nullptr, -3);
  EXPECT_EQ(slot, 42);
  EXPECT_EQ(meshTable, nullptr);
}

TEST_F(MeshRegistry, UnusableSlotsAreRefused) {
  EXPECT_FALSE(isMeshSlotUsable(1));  // no table yet
  const int32_t slot = takeSlot();
  EXPECT_TRUE(isMeshSlotUsable(slot));
  EXPECT_FALSE(isMeshSlotUsable(0));
  EXPECT_FALSE(isMeshSlotUsable(-1));
  EXPECT_FALSE(isMeshSlotUsable(meshTableSize));
  EXPECT_FALSE(isMeshSlotUsable(slot + 1));  // free
  EXPECT_FALSE(isMeshInView(0, 1.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(MeshRegistry, CullingAgainstTheFrustum) {
  // The values compileMesh sets for view distance 4 on a 4:3 window.
  viewDistance = 4;
  windowWidth = 1024;
  windowHeight = 768;
  cullFar = 400.0f;
  cullHalfHeight = 0.41421356f * 400.0f;
  cullHalfWidth = cullHalfHeight * 1024.0f / 768.0f;
  const int32_t slot = takeSlot(5.0f);
  struct Case {
    float scale, x, y, z;
    bool drawn;
    const char* what;
  };
  const Case cases[] = {
      {1.0f, 0.0f, 0.0f, 30.0f, false, "behind the eye (zc 10, radius 5)"},
      {1.0f, 0.0f, 0.0f, 24.0f, true, "touching the eye (zc 4)"},
      {1.0f, 0.0f, 0.0f, 0.0f, true, "on the play plane"},
      {2.0f, 0.0f, 0.0f, 30.0f, true, "scaled up to reach in front of the eye"},
      {1.0f, 0.0f, 0.0f, -386.0f, false, "beyond the far plane (zc -406 < -405)"},
      {1.0f, 0.0f, 0.0f, -384.0f, true, "just inside the far plane"},
      // At zc -20 the near side is at -25: half height 0.4142 x 25 / 400 x 400 = 10.36, +5.
      {1.0f, 0.0f, 15.3f, 0.0f, true, "above, inside the top plane"},
      {1.0f, 0.0f, 15.4f, 0.0f, false, "above the top plane"},
      {1.0f, 18.8f, 0.0f, 0.0f, true, "inside the side plane (13.81 + 5)"},
      {1.0f, -18.9f, 0.0f, 0.0f, false, "beyond the left plane"},
  };
  for (const Case& c : cases) EXPECT_EQ(isMeshInView(slot, c.scale, c.x, c.y, c.z), c.drawn) << c.what;
}

}  // namespace
