#include "platform/frame_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A fake clock: each read advances by `step`; a wait jumps by the waited time.
int64_t fakeNow = 0;
int64_t fakeStep = 0;
std::vector<int64_t> waits;

int64_t fakeCounter() {
  const int64_t now = fakeNow;
  fakeNow += fakeStep;
  return now;
}
void fakeWait(int64_t counts) {
  waits.push_back(counts);
  fakeNow += counts;
}

class FrameClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fakeNow = 1000000;
    fakeStep = 0;
    waits.clear();
    clockCounter = fakeCounter;
    clockWait = fakeWait;
    frameRate = FR_UNLOCKED;
    startFrameClock();
  }
  void TearDown() override { frameRate = FR_60; }
  // Lets `counts` pass, then ends the frame.
  float frameAfter(int64_t counts) {
    fakeNow += counts;
    return endFrame();
  }
};

TEST_F(FrameClockTest, UnlockedPassesShortFramesAndSmoothsLongOnes) {
  // Half a frame unit: passed through unsmoothed, ring untouched.
  EXPECT_NEAR(frameAfter(83333), 0.5f, 1e-4f);
  EXPECT_EQ(frameDeltaRingIndex, 0);
  // 1.5 units joins the ring of 1.0s: mean (9 x 1.0 + 1.5) / 10.
  EXPECT_NEAR(frameAfter(250000), 1.05f, 1e-4f);
  EXPECT_EQ(frameDeltaRingIndex, 1);
  EXPECT_TRUE(waits.empty());
}

TEST_F(FrameClockTest, OneSecondStallGivesExactlyThreeAndLeavesTheRing) {
  EXPECT_EQ(frameAfter(10000000), 3.0f);
  EXPECT_EQ(frameDeltaRingIndex, 0);
  for (const float entry : frameDeltaRing) EXPECT_EQ(entry, 1.0f);
}

TEST_F(FrameClockTest, CapSleepsToSixteenMillisecondsPerUnitThenSpins) {
  struct Case {
    int32_t rate;
    int64_t workCounts;
    int64_t expectedWait;
  };
  const Case cases[] = {{FR_60, 50000, 110000}, {FR_30, 50000, 270000}, {FR_60, 200000, -1}};
  for (const Case& c : cases) {
    SetUp();
    frameRate = c.rate;
    fakeStep = 100;  // the spin reads the counter until the cap is met
    const float delta = frameAfter(c.workCounts);
    if (c.expectedWait < 0) {
      EXPECT_TRUE(waits.empty());
    } else {
      ASSERT_EQ(waits.size(), 1u);
      EXPECT_EQ(waits[0], c.expectedWait);
    }
    // The frame lasts at least `rate` units.
    EXPECT_GE(frameDeltaRing[0], static_cast<float>(c.rate));
    EXPECT_GT(delta, 0.9f);
  }
}

TEST_F(FrameClockTest, ThirtyFramesASecondSettlesNearTwo) {
  frameRate = FR_30;
  fakeStep = 50;
  float delta = 0.0f;
  for (int i = 0; i < 12; ++i) delta = frameAfter(100000);
  EXPECT_NEAR(delta, 2.0f, 0.01f);
}

TEST_F(FrameClockTest, FirstFrameMeasuresFromTheStartStamp) {
  fakeNow += 166666;
  EXPECT_NEAR(endFrame(), 1.0f, 1e-4f);
}

TEST_F(FrameClockTest, HoursOfRunningDoNotOverflow) {
  fakeNow = int64_t{10000000} * 3600 * 24 * 365;  // a year of 100-ns counts
  startFrameClock();
  EXPECT_NEAR(frameAfter(166666), 1.0f, 1e-4f);
}

TEST_F(FrameClockTest, TickPacer) {
  FrameClock clock;
  // Rate 0 or less: no wait and no stamp.
  clock.lastCounter = 5;
  waitForTick(0, clock);
  waitForTick(-3, clock);
  EXPECT_EQ(clock.lastCounter, 5);
  EXPECT_TRUE(waits.empty());

  // On time: waits out the rest of 9,999,960 / rate and stamps after the wait.
  clock.lastCounter = fakeNow;
  fakeNow += 100000;
  waitForTick(60, clock);
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_EQ(waits[0], 166666 - 100000);
  EXPECT_EQ(clock.lastCounter, fakeNow);

  // Late: no catching up, and the next tick is paced from the late stamp.
  fakeNow += 500000;
  waitForTick(30, clock);
  EXPECT_EQ(waits.size(), 1u);
  fakeNow += 1000;
  waitForTick(20, clock);
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_EQ(waits[1], 499998 - 1000);
  EXPECT_EQ(clock.lastCounter, fakeNow);
}

}  // namespace
