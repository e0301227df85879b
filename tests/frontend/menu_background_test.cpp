#include "frontend/menu_background.h"

#include <gtest/gtest.h>

namespace {

struct SparksCase {
  float cycle;
  float corners[4][2];  // top left, top right, bottom left, bottom right, minus the scroll
};

TEST(MenuBackgroundTest, SparksTurnEveryTwoUnitsAndDriftWithTheGlow) {
  const SparksCase cases[] = {
      {1.0f, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {3.0f, {{1, 0}, {0, 0}, {1, 1}, {0, 1}}},
      {5.0f, {{1, 1}, {1, 0}, {0, 1}, {0, 0}}},
  };
  for (const SparksCase& c : cases) {
    SCOPED_TRACE(c.cycle);
    initMenuBackground();
    animateMenuBackground(c.cycle);
    const float s = menuBgScroll;
    EXPECT_NEAR(s, 0.02f * c.cycle, 1e-6f);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(menuBgVerts[kSparksFirst + i].u, s + c.corners[i][0], 1e-6f);
      EXPECT_NEAR(menuBgVerts[kSparksFirst + i].v, c.corners[i][1], 1e-6f);
    }
    for (int i = kGlowBandFirst; i < kGlowBandFirst + kGlowBandCount; i += 2) {
      EXPECT_EQ(menuBgVerts[i].u, s);
      EXPECT_EQ(menuBgVerts[i + 1].u, s + 1.0f);
    }
  }
}

TEST(MenuBackgroundTest, CycleStaysBelowSixAndTheScrollKeepsGrowing) {
  initMenuBackground();
  float lastScroll = 0.0f;
  for (int i = 0; i < 1000; ++i) {
    animateMenuBackground(3.0f);
    EXPECT_GE(menuBgCycle, 0.0f);
    EXPECT_LE(menuBgCycle, kMenuBgCycleLength);
    EXPECT_GT(menuBgScroll, lastScroll);
    lastScroll = menuBgScroll;
  }
  EXPECT_NEAR(menuBgScroll, 60.0f, 1e-2f);
}

}  // namespace
