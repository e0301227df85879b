/*
 * Steps the screen transition frame by frame without drawing and checks the shared transition
 * globals after each stretch. A test sets or requests a cover, uncover or flash, then run() feeds
 * updateScreenTransition fixed time steps, so alpha and wall position can be worked out by hand.
 * Several tests stop one frame short of an end and then take the last step, which pins the frame a
 * phase finishes in.
 */
#include "frontend/transition.h"

#include <set>

#include "tests/frontend/screen_fixture.h"

namespace {

using TransitionTest = ScreenTest;

void run(int frames, float dt = 1.0f) {
  for (int i = 0; i < frames; ++i) updateScreenTransition(dt);
}

TEST_F(TransitionTest, StartUpUncoversFromWhiteOver60Units) {
  initScreenTransition();
  run(1);
  EXPECT_EQ(transitionIn, 3);
  // 255 / 60 is 4.25 a unit, so the first frame already brings alpha to 250.75.
  EXPECT_NEAR(transitionAlpha, 255.0f - 255.0f / 60.0f, 1e-3f);
  run(58);
  EXPECT_EQ(transitionIn, 3);
  EXPECT_GT(transitionAlpha, 0.0f);
  run(1);
  EXPECT_EQ(transitionIn, 0);
  EXPECT_EQ(transitionInKind, TIK_DEFAULT);
  EXPECT_NEAR(transitionAlpha, 0.0f, 1e-2f);
}

TEST_F(TransitionTest, UncoverWaitsForTheCoverAndStartsInTheFrameItEnds) {
  transitionOutKind = TOK_FADE;
  requestCoverAndUncover();
  run(1);
  EXPECT_EQ(transitionOut, 2);
  EXPECT_EQ(transitionIn, 1);
  EXPECT_NEAR(transitionAlpha, 8.5f, 1e-3f);
  run(28);
  EXPECT_EQ(transitionIn, 1) << "still waiting";
  // 29 frames so far: 29 * 8.5 = 246.5, one step short of full white.
  EXPECT_NEAR(transitionAlpha, 246.5f, 1e-2f);
  // The 30th frame completes the cover and also takes the uncover's first step, so alpha reads
  // 246.5 again and not 255.
  run(1);
  EXPECT_EQ(transitionOut, 0);
  EXPECT_EQ(transitionOutKind, TOK_RANDOM);
  EXPECT_EQ(transitionIn, 3);
  EXPECT_NEAR(transitionAlpha, 255.0f - 8.5f, 1e-2f) << "uncovering from full white";
  run(28);
  EXPECT_EQ(transitionIn, 3);
  run(1);
  EXPECT_EQ(transitionIn, 0) << "30 units from the frame the cover ended";
  run(5);
  EXPECT_EQ(transitionIn, 0);
  EXPECT_EQ(transitionOut, 0);
}

TEST_F(TransitionTest, WipesCrossTheScreenInTheirTime) {
  struct Case {
    int32_t kind;
    float from;
    float to;
  };
  for (const Case c : {Case{TOK_WIPE_X, -1.0f, 1.0f}, Case{TOK_WIPE_Y, 1.0f, -1.0f}}) {
    SCOPED_TRACE(c.kind);
    transitionOutKind = c.kind;
    transitionOutTime = 20.0f;
    transitionOut = 1;
    run(1);
    // A span of 2 over 20 units is 0.1 a frame: -1 goes to -0.9, and 1 to 0.9.
    EXPECT_NEAR(transitionWipePos, c.from + (c.to - c.from) / 20.0f, 1e-4f);
    run(18);
    EXPECT_EQ(transitionOut, 2);
    run(1);
    EXPECT_EQ(transitionOut, 0);
    EXPECT_NEAR(transitionWipePos, c.to, 1e-4f);
  }
}

TEST_F(TransitionTest, RandomCoverPicksEachKind) {
  std::set<int32_t> kinds;
  for (int i = 0; i < 60; ++i) {
    transitionOut = 1;
    run(1);
    // Read while the cover still runs: its end puts TOK_RANDOM back, which lets the next round
    // draw afresh.
    kinds.insert(transitionOutKind);
    run(30);
    ASSERT_EQ(transitionOut, 0);
  }
  EXPECT_EQ(kinds, (std::set<int32_t>{TOK_FADE, TOK_WIPE_X, TOK_WIPE_Y}));
}

TEST_F(TransitionTest, FlashReachesAQuarterAndFadesInItsTime) {
  requestFlash(kFlashTime);
  run(1);
  EXPECT_EQ(transitionInKind, TIK_FLASH);
  EXPECT_NEAR(transitionAlpha, 64.0f - 64.0f / 6.0f, 1e-3f);
  run(5);
  EXPECT_EQ(transitionIn, 0);
  EXPECT_NEAR(transitionAlpha, 0.0f, 1e-3f);
}

TEST_F(TransitionTest, RequestDuringACoverRestartsItWithTheRemainingTime) {
  transitionOutKind = TOK_FADE;
  transitionOut = 1;
  run(20);
  transitionOut = 1;
  run(1);
  EXPECT_EQ(transitionOutKind, TOK_FADE);
  // Without the restart, the 21st frame would stand at 21 * 8.5 = 178.5.
  EXPECT_NEAR(transitionAlpha, 25.5f, 1e-3f) << "10 units left: 255 / 10 per unit from transparent";
  run(9);
  EXPECT_EQ(transitionOut, 0);
}

TEST_F(TransitionTest, EnvironmentChangeWaitsForTheEndOfTheCover) {
  transitionEnvChange = 1;
  transitionOut = 1;
  run(29);
  EXPECT_EQ(transitionEnvChange, 1);
  run(1);
  EXPECT_EQ(transitionEnvChange, 0);
}

TEST_F(TransitionTest, LongFramesEndAHalfEarly) {
  transitionOutKind = TOK_FADE;
  requestCoverAndUncover();
  // Ten frames of 3 units make up the cover's 30.
  run(10, 3.0f);
  EXPECT_EQ(transitionOut, 0);
  EXPECT_NEAR(transitionAlpha, 255.0f - 8.5f * 3.0f, 1e-3f);
  EXPECT_EQ(transitionIn, 3);
}

}  // namespace
