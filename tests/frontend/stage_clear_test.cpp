/*
 * Checks the screen shown after a stage is cleared: its texts, who may accept it, and the exit
 * flight that ends in the credits. Each test starts from resetPlay, which leaves the game as the
 * fly-off does, and steps the screen frame by frame. Input counts only once the fade-in is over,
 * so most tests wait for the active phase before they press anything. After the accept,
 * flyOffTimer drives the shake, the cover and the change of state.
 */
#include "frontend/stage_clear.h"

#include <string>
#include <vector>

#include "tests/frontend/play_fixture.h"
#include "world/shake.h"

namespace {

class StageClearTest : public PlayTest {
 protected:
  // Tests that loop over cases call this again to put each case back on level 2 with the fly-off
  // and shake timers at zero.
  void resetPlay() override {
    PlayTest::resetPlay();
    gameState = GS_STAGE_CLEAR;  // as the fly-off leaves it
    level = 2;
    stageNumber = 2;
    flyOffTimer = 0.0f;
    shakeTimer = 0.0f;
    demoEnded = 0;
  }
  void waitActive() {
    for (int frame = 0; frame < 30 && screenPhase != SP_ACTIVE; ++frame) stepStageClearScreen();
    // A failed ASSERT returns only from this helper, so the calling test goes on and reports its
    // own failures as well.
    ASSERT_EQ(screenPhase, SP_ACTIVE);
  }
  static std::vector<std::string> texts() {
    ClearLine lines[kMaxClearLines];
    // The function fills the caller's array and returns how many entries it used; the rest of the
    // array is not read.
    const int n = stageClearLines(lines);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(lines[i].text);
    return out;
  }
};

TEST_F(StageClearTest, TextsPerModeLevelAndDifficulty) {
  // Classic variant 0 names a new weapon after levels 2 and 4, while variant 1 has the neutral
  // text at level 2. Training at level 8 has its own text in both variants, but a mission keeps
  // the demo text there and adds the congratulations.
  struct Case {
    int mode, variant, level, difficulty;
    std::vector<std::string> lines;
  } cases[] = {
      {GM_MISSION, 0, 2, DIFF_PILOT, {"Demo Complete!", "-Press Fire-"}},
      {GM_ENHANCED, 1, 2, DIFF_PILOT, {"Demo Complete!", "-Press Fire-"}},
      {GM_CLASSIC, 0, 2, DIFF_PILOT, {"You can now use the", "Wide Beam", "Press Fire2 to use", "-Press Fire-"}},
      {GM_CLASSIC, 0, 4, DIFF_PILOT, {"You can now use the", "Omega Cannon!", "Press Fire3 to use", "-Press Fire-"}},
      {GM_CLASSIC, 0, 6, DIFF_PILOT, {"Now prepare for the", "final onslaught!", "-Press Fire-"}},
      {GM_CLASSIC, 0, 8, DIFF_TRAINING, {"You have mastered", "Training Mode!", "-Press Fire-"}},
      {GM_CLASSIC, 1, 2, DIFF_VETERAN, {"Proceed to the", "next area", "-Press Fire-"}},
      {GM_CLASSIC, 1, 8, DIFF_TRAINING, {"You have mastered", "Training Mode!", "-Press Fire-"}},
      {GM_MISSION,
       0,
       8,
       DIFF_TRAINING,
       {"Demo Complete!", "Congratulations!!", "You saved the universe", "from the alien scourge!", "-Press Fire-"}},
  };
  for (const Case& c : cases) {
    gameMode = c.mode;
    modeVariant = c.variant;
    level = c.level;
    difficulty = c.difficulty;
    EXPECT_EQ(texts(), c.lines) << "mode " << c.mode << "/" << c.variant << " level " << c.level;
  }
  gameMode = GM_MISSION;
  // The heading is a format string with the place for the number still in it, so the test compares
  // it unfilled.
  EXPECT_STREQ(stageClearHeading(), "Area %1i Clear!");
  gameMode = GM_CLASSIC;
  EXPECT_STREQ(stageClearHeading(), "Wave %1i Clear!");
}

TEST_F(StageClearTest, FireDuringTheFadeInIsIgnoredAndTheFirstActivePressStartsTheExit) {
  // Goes through the key message handler instead of writing keyDown, because the screen must tell
  // a new press from a key that is held or repeating.
  handleKeyMessage(VK_RETURN, true);  // held from the fight, and from the start
  int frames = 0;
  while (screenPhase == SP_FADE_IN && frames < 30) {
    stepStageClearScreen();
    ++frames;
  }
  EXPECT_EQ(frames, 22);
  for (int i = 0; i < 10; ++i) {
    handleKeyMessage(VK_RETURN, true);  // the keyboard's repeat
    stepStageClearScreen();
  }
  EXPECT_EQ(screenPhase, SP_ACTIVE) << "a key held since before the screen read input accepted";
  EXPECT_FALSE(soundRequested(SND_SFX3_BLAST_OFF));
  // A release followed by a press is what makes a new press; the repeats above had no release
  // between them.
  handleKeyMessage(VK_RETURN, false);
  handleKeyMessage(VK_RETURN, true);
  stepStageClearScreen();
  EXPECT_EQ(screenPhase, SP_FADE_OUT) << "a new press accepts at once";
  EXPECT_TRUE(soundRequested(SND_SFX3_BLAST_OFF));
  EXPECT_EQ(keyDown[VK_RETURN], 1) << "the accept clears no key byte";
  // The request is cleared by hand, so the next check sees only what a further frame would ask
  // for.
  soundRequests[soundRequestIndex(SND_SFX3_BLAST_OFF)] = 0;
  stepStageClearScreen();
  EXPECT_FALSE(soundRequested(SND_SFX3_BLAST_OFF)) << "further presses change nothing";
  handleKeyMessage(VK_RETURN, false);
}

TEST_F(StageClearTest, WhoCanAccept) {
  struct Case {
    const char* what;
    int players;
    int32_t mode;
    int32_t phase;
    int record;  // whose fire1 is set, -1 none
    bool accepts;
  } cases[] = {
      {"player 1's pad", 1, NM_OFF, NP_LOBBY, 0, true},
      {"player 2, local two players", 2, NM_OFF, NP_LOBBY, 1, true},
      {"player 2, one player", 1, NM_OFF, NP_LOBBY, 1, false},
      {"the remote player", 2, NM_SERVER, NP_STARTED, 2, true},
      {"the peer accepted", 2, NM_CLIENT, 3, -1, true},
      {"the peer is still on this stage", 2, NM_CLIENT, 2, -1, false},
      {"a phase left from a network game", 2, NM_OFF, NP_GAME_OVER, -1, false},
      {"player 2 after a network game", 2, NM_OFF, NP_GAME_OVER, 1, true},
  };
  for (const Case& c : cases) {
    resetPlay();
    playerCount = c.players;
    waitActive();
    // Set after the fade-in, so just the one step below sees the network state of the case.
    netMode = c.mode;
    netPhase = c.phase;
    if (c.record >= 0) playerControls[c.record].fire1 = true;
    stepStageClearScreen();
    EXPECT_EQ(screenPhase == SP_FADE_OUT, c.accepts) << c.what;
  }
}

TEST_F(StageClearTest, TheExitBoostsShakesCoversAndHandsOverToTheCredits) {
  waitActive();
  keyDown['Z'] = 1;
  stepStageClearScreen();
  keyDown['Z'] = 0;
  ASSERT_EQ(screenPhase, SP_FADE_OUT);
  int frames = 0;
  int shakes = 0;
  int coverFrame = -1;
  float lastTimer = 0.0f;
  while (gameState == GS_STAGE_CLEAR && frames < 400) {
    // Cleared before every frame, so a value of 1 afterwards means that this very frame started a
    // shake.
    shakeTimer = 0.0f;
    stepStageClearScreen();
    ++frames;
    if (shakeTimer == 1.0f) ++shakes;
    // Catches the first frame of the cover. lastTimer still holds the fly-off value from the frame
    // before, which must already be past 40.
    if (coverFrame < 0 && transitionOut == 1) {
      coverFrame = frames;
      EXPECT_EQ(transitionOutKind, TOK_FADE);
      EXPECT_FLOAT_EQ(transitionOutTime, 15.0f);
      EXPECT_EQ(transitionIn, 1);
      EXPECT_GT(lastTimer, 40.0f);
    }
    if (gameState == GS_STAGE_CLEAR) {
      EXPECT_GE(flyOffTimer, lastTimer) << "the exit only speeds up";
      lastTimer = flyOffTimer;
    }
  }
  // Ten units of fade-out, about 83 of slow start, about 113 of boost.
  EXPECT_NEAR(frames, 206, 4);
  EXPECT_GE(shakes, 1);
  EXPECT_GT(coverFrame, 0);
  // The cover lasts 15 units and a frame is about one unit, so the credits should take over about
  // 15 frames after it starts.
  EXPECT_NEAR(frames - coverFrame, 15, 3) << "the switch comes as the cover closes";

  EXPECT_EQ(gameState, GS_CREDITS);
  EXPECT_EQ(demoEnded, 1);
  EXPECT_EQ(level, 2);
  EXPECT_FLOAT_EQ(flyOffTimer, 0.0f);
  EXPECT_FLOAT_EQ(screenTimer, 0.0f);
  EXPECT_EQ(screenPhase, SP_FADE_IN);
  EXPECT_EQ(ships[0].meshesDirty, 1);
  EXPECT_EQ(ships[1].meshesDirty, 1);
}

TEST_F(StageClearTest, LongFramesStillLandInTheShakeWindow) {
  // A frame step can jump over a narrow range of the timer. 2.7 also puts the timer between whole
  // numbers, so an exact comparison would miss.
  for (float step : {1.0f, 2.0f, 2.7f, 3.0f}) {
    resetPlay();
    screenDelta = step;
    waitActive();
    playerControls[0].fire1 = true;
    stepStageClearScreen();
    playerControls[0].fire1 = false;
    int shakes = 0;
    // At one unit per frame the exit takes about 206 frames, and longer steps need fewer, so 300
    // leaves room.
    for (int frame = 0; frame < 300 && gameState == GS_STAGE_CLEAR; ++frame) {
      shakeTimer = 0.0f;
      stepStageClearScreen();
      if (shakeTimer == 1.0f) ++shakes;
    }
    EXPECT_GE(shakes, 1) << "frame step " << step;
    EXPECT_EQ(gameState, GS_CREDITS);
  }
}

}  // namespace
