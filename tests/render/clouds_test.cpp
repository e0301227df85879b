#include "render/clouds.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/dispatch.h"
#include "platform/window.h"

namespace {

class CloudLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    initClouds();
    clouds = CL_MOVING_HIGH;
    viewDistance = 4;
    gameState = GS_TITLE;
    scrollSpeed = 1.0f;
  }
  void TearDown() override {
    initClouds();
    clouds = CL_MOVING_HIGH;
    viewDistance = 4;
    gameState = GS_TITLE;
    scrollSpeed = 1.0f;
  }
};

TEST_F(CloudLayer, SquareSizeAndRepeatsFollowTheViewDistance) {
  struct Case {
    int32_t distance;
    float side, repeats;
  };
  for (const Case& c : {Case{2, 600.0f, 12.0f}, Case{3, 900.0f, 18.0f}, Case{5, 1500.0f, 30.0f}}) {
    viewDistance = c.distance;
    scrollClouds(0.0f);
    EXPECT_EQ(cloudQuad[0].x, 0.0f);
    EXPECT_EQ(cloudQuad[1].x, c.side);
    EXPECT_EQ(cloudQuad[2].z, c.side);
    EXPECT_EQ(cloudQuad[3].x, c.side);
    EXPECT_EQ(cloudQuad[3].z, c.side);
    EXPECT_EQ(cloudQuad[3].s0, c.repeats);
    EXPECT_EQ(cloudQuad[3].t0, c.repeats);
    EXPECT_FLOAT_EQ(cloudQuad[3].s1, c.repeats / 3.0f);
    EXPECT_EQ(cloudSquareSize(c.distance), c.side);
    EXPECT_EQ(cloudRepeats(c.distance), c.repeats);
  }
}

TEST_F(CloudLayer, QuadTakesTheOffsetsBeforeTheyAdvance) {
  cloudScrollU = 0.4f;
  cloudScrollV = -0.8f;
  viewDistance = 2;
  scrollClouds(1.0f);
  // Corners carry the offsets as they were; the second unit moves slower.
  EXPECT_FLOAT_EQ(cloudQuad[0].s0, 0.4f);
  EXPECT_FLOAT_EQ(cloudQuad[0].t0, -0.8f);
  EXPECT_FLOAT_EQ(cloudQuad[0].s1, 0.36f);
  EXPECT_FLOAT_EQ(cloudQuad[0].t1, -0.6f);
  EXPECT_FLOAT_EQ(cloudQuad[1].s0, 12.4f);
  EXPECT_FLOAT_EQ(cloudQuad[2].t0, 11.2f);
  EXPECT_FLOAT_EQ(cloudQuad[2].t1, -0.6f + 4.0f);
  EXPECT_FLOAT_EQ(cloudScrollU, 0.4025f);
}

TEST_F(CloudLayer, DriftRatesBySettingAndState) {
  struct Case {
    int32_t setting, state;
    float speed, du, dv;
  };
  const Case cases[] = {
      {CL_MOVING_HIGH, GS_TITLE, 1.0f, 0.005f, -0.035f},
      {CL_MOVING_LOW, GS_STAGE_CLEAR, 4.0f, 0.005f, -0.035f},
      {CL_MOVING_HIGH, GS_PLAYING, 1.0f, 0.025f, -0.01f},
      {CL_MOVING_LOW, GS_PLAYING, 3.0f, 0.075f, -0.01f},
      {CL_MOVING_HIGH, GS_PAUSED, 1.0f, 0.0f, 0.0f},
      {CL_STATIC, GS_TITLE, 1.0f, 0.0f, 0.0f},
      {CL_OFF, GS_PLAYING, 1.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    initClouds();
    clouds = c.setting;
    gameState = c.state;
    scrollSpeed = c.speed;
    scrollClouds(2.0f);
    EXPECT_NEAR(cloudScrollU, c.du, 1e-6f) << "setting " << c.setting << " state " << c.state;
    EXPECT_NEAR(cloudScrollV, c.dv, 1e-6f) << "setting " << c.setting << " state " << c.state;
  }
  // Neither Static nor a pause touches the square.
  initClouds();
  clouds = CL_STATIC;
  scrollClouds(1.0f);
  EXPECT_EQ(cloudQuad[3].x, 0.0f);
}

// A day at the title, at 60 frames a second: each frame still moves the layer
// by its own step, not by what a float far from zero can hold.
TEST_F(CloudLayer, ADayAtTheTitleKeepsTheStepWhole) {
  for (int i = 0; i < 24 * 60 * 60 * 60; ++i) scrollClouds(1.0f);
  EXPECT_GE(cloudScrollU, 0.0f);
  EXPECT_LT(cloudScrollU, 10.0f);
  EXPECT_LE(cloudScrollV, 0.0f);
  EXPECT_GT(cloudScrollV, -4.0f);
  const float u = cloudScrollU, v = cloudScrollV;
  scrollClouds(1.0f);
  const float du = cloudScrollU - u + (cloudScrollU < u ? 10.0f : 0.0f);
  const float dv = cloudScrollV - v - (cloudScrollV > v ? 4.0f : 0.0f);
  EXPECT_NEAR(du, 0.0025f, 1e-6f);
  EXPECT_NEAR(dv, -0.0175f, 1e-6f);
}

// Where the offsets wrap, both texture units move on by their step and whole
// repeats of the texture: the picture does not jump.
TEST_F(CloudLayer, TheWrapMovesBothUnitsByWholeRepeats) {
  viewDistance = 2;
  cloudScrollU = 9.999f;
  cloudScrollV = -3.99f;
  scrollClouds(1.0f);  // the corners take the offsets before they wrap
  const BackdropVertex before = cloudQuad[3];
  scrollClouds(1.0f);  // and now the wrapped ones
  EXPECT_LT(cloudScrollU, 1.0f);
  EXPECT_GT(cloudScrollV, -1.0f);
  const BackdropVertex& after = cloudQuad[3];
  auto whole = [](float d) { return std::fabs(d - std::round(d)) < 1e-4f; };
  EXPECT_TRUE(whole(after.s0 - before.s0 - 0.0025f)) << after.s0 - before.s0;
  EXPECT_TRUE(whole(after.t0 - before.t0 + 0.0175f)) << after.t0 - before.t0;
  EXPECT_TRUE(whole(after.s1 - before.s1 - 0.0025f * 0.9f)) << after.s1 - before.s1;
  EXPECT_TRUE(whole(after.t1 - before.t1 + 0.0175f * 0.75f)) << after.t1 - before.t1;
}

}  // namespace
