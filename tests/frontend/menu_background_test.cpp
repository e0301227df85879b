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

TEST(MenuBackgroundTest, CycleAndScrollStayWithinTheirPeriods) {
  initMenuBackground();
  for (int i = 0; i < 1000; ++i) {
    const float before = menuBgScroll;
    animateMenuBackground(3.0f);
    EXPECT_GE(menuBgCycle, 0.0f);
    EXPECT_LE(menuBgCycle, kMenuBgCycleLength);
    EXPECT_GE(menuBgScroll, 0.0f);
    EXPECT_LT(menuBgScroll, 1.0f);
    // The texture repeats once a unit: the drift goes on by 0.06 a step.
    const float step = menuBgScroll - before + (menuBgScroll < before ? 1.0f : 0.0f);
    EXPECT_NEAR(step, 0.06f, 1e-5f) << "step " << i;
  }
}

// A day at the title, at 60 frames a second: each frame still moves the band
// by its own step, not by what a float far from zero can hold.
TEST(MenuBackgroundTest, ADayAtTheMenuKeepsTheStepWhole) {
  initMenuBackground();
  for (int i = 0; i < 24 * 60 * 60 * 60; ++i) animateMenuBackground(1.0f);
  const float before = menuBgScroll;
  animateMenuBackground(1.0f);
  const float step = menuBgScroll - before + (menuBgScroll < before ? 1.0f : 0.0f);
  EXPECT_NEAR(step, 0.02f, 1e-6f);
  EXPECT_EQ(menuBgVerts[kGlowBandFirst + 1].u, menuBgScroll + 1.0f);
}

}  // namespace
