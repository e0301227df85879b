/*
 * Steps the screen shake by hand and checks its timer, its two offsets and the letter queued for
 * the network peer. All of these are globals, so the fixture resets them around each test.
 */
#include "world/shake.h"

#include <gtest/gtest.h>

#include <cmath>

#include "net/state.h"

namespace {

class ScreenShake : public ::testing::Test {
 protected:
  void SetUp() override {
    shakeTimer = 0.0f;
    shakeX = shakeY = 0.0f;
    netMode = NM_OFF;
    netEvents.clear();
  }
  void TearDown() override {
    netMode = NM_OFF;
    netEvents.clear();
  }
};

TEST_F(ScreenShake, RunsFromOneToTwentyThenGoesIdle) {
  startScreenShake();
  // The timer starts at 1 and gains 3 an update. The step to 22 passes twenty and ends the shake,
  // yet still sets the offsets.
  const float expected[] = {4, 7, 10, 13, 16, 19, 22};
  for (float t : expected) {
    updateScreenShake(3.0f);
    EXPECT_FLOAT_EQ(shakeTimer, t);
    EXPECT_FLOAT_EQ(shakeX, 0.1f * std::sin(2.0f * t));
    EXPECT_FLOAT_EQ(shakeY, 0.1f * std::sin(3.0f * t));
  }
  EXPECT_FALSE(isScreenShaking());
  const float lastX = shakeX;
  updateScreenShake(3.0f);
  EXPECT_EQ(shakeTimer, 0.0f);
  EXPECT_EQ(shakeX, lastX);  // kept, but no longer applied
  updateScreenShake(3.0f);
  EXPECT_EQ(shakeTimer, 0.0f);
}

TEST_F(ScreenShake, RestartsAndLeavesANegativeTimerAlone) {
  // A start in mid-shake goes back to 1, not on from 12.
  shakeTimer = 12.0f;
  startScreenShake();
  updateScreenShake(1.0f);
  EXPECT_FLOAT_EQ(shakeTimer, 2.0f);

  shakeTimer = -4.0f;
  for (int i = 0; i < 5; ++i) updateScreenShake(1.0f);
  EXPECT_EQ(shakeTimer, -4.0f);
  EXPECT_FALSE(isScreenShaking());
}

TEST_F(ScreenShake, AServerTellsTheClientOncePerShake) {
  netMode = NM_SERVER;
  startScreenShake();
  // Thirty updates outlast the shake, and still only one letter is queued.
  for (int i = 0; i < 30; ++i) updateScreenShake(1.0f);
  EXPECT_EQ(netEvents, "h");
  startScreenShake();
  updateScreenShake(0.5f);
  EXPECT_EQ(netEvents, "hh");

  netMode = NM_CLIENT;
  netEvents.clear();
  startScreenShake();
  updateScreenShake(1.0f);
  EXPECT_EQ(netEvents, "");
}

}  // namespace
