/*
 * Checks how a run moves from stage to stage: kills raise killCount, checkStageEnd decides between
 * the next intro, the fly-off and a boss, and updateStageIntro leads back into play. All of it
 * works on globals, so a test first calls startRun, or relies on the one in SetUp, and then sets
 * only the fields its case needs. Setting killCount straight to 40 times the stage number is the
 * short way to a stage end. Unlocks, Classic rewards, cutscene requests, scenery and the banner's
 * look are checked along the same path.
 */
#include "world/stages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/sound.h"
#include "frontend/front_end_state.h"
#include "frontend/menu.h"
#include "frontend/pause.h"
#include "frontend/transition.h"
#include "game/dispatch.h"
#include "net/state.h"
#include "render/environment.h"
#include "tests/temp_folder.h"
#include "world/boss.h"
#include "world/cutscenes.h"
#include "world/enemy_manager.h"
#include "world/game_setup.h"
#include "world/level_script.h"
#include "world/players.h"

namespace {

class StageLogic : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!playerMng.players) initPlayerMng();
    if (!playerMng.players) playerMng.players = fallbackShips;
    if (!enemyMng.boss) enemyMng.boss = &fallbackBoss;
    connectScreensToPlay();
    // Comes last because it writes through the ship and boss pointers set above.
    startRun(GM_ENHANCED, 0, DIFF_PILOT, 1);
  }
  void TearDown() override {
    if (playerMng.players == fallbackShips) playerMng.players = nullptr;
    if (enemyMng.boss == &fallbackBoss) enemyMng.boss = nullptr;
    // The level file lies in the temporary folder, which goes away with the fixture, so it is
    // closed first.
    if (levelFile.is_open()) levelFile.close();
    levelScriptActive = 0;
    gameState = GS_TITLE;
    netMode = NM_OFF;
    unlockProgress[0] = -1;
    unlockProgress[1] = unlockProgress[2] = 0;
    unlockNotice = 0;
  }

  // The stage state a new run starts from.
  static void startRun(int32_t mode, int32_t variant, int32_t diff, int32_t players) {
    gameMode = mode;
    modeVariant = variant;
    difficulty = diff;
    playerCount = players;
    level = 1;
    stageNumber = 1;
    killCount = 0;
    // Must follow the mode, variant, player count and zeroed kill count, since it works from the
    // first three and shifts the last. With two players in Enhanced the count starts at -20, so 40
    // is reached after 60 kills.
    adjustWaveKillQuota();
    enemySpeedFactor = 1.0f;
    stageIntroTimer = 0.0f;
    introCutsceneRequest = CR_NONE;
    levelCutsceneRequest = CR_NONE;
    cutsceneSkip = 0;
    transitionOut = transitionIn = transitionEnvChange = 0;
    enemyMng.boss->state = BS_NONE;
    for (int i = 0; i < 2; ++i) {
      PlayerObj& s = playerMng.players[i];
      s.lives = 3;
      s.specialAmmo = 0;
      // Where the intro's glide begins.
      s.x = -12.0f;
    }
    gameState = GS_PLAYING;
  }

  // Kills one at a time until the stage check leaves play; the kills it took.
  static int killsToEndStage() {
    // Checks after each single kill, so the result is the exact number needed from the current
    // killCount. The limit turns a stage that won't end into -1 instead of a hang.
    for (int kills = 1; kills <= 1000; ++kills) {
      ++killCount;
      checkStageEnd();
      if (gameState != GS_PLAYING) return kills;
    }
    return -1;
  }

  // Gives up after 1000 steps, so an intro that waits for something leaves the state at
  // GS_STAGE_INTRO for the caller to notice.
  static void runIntro() {
    for (int i = 0; i < 1000 && gameState == GS_STAGE_INTRO; ++i) updateStageIntro(1.0f);
  }

  PlayerObj fallbackShips[2];
  BossObj fallbackBoss;
  // A raised unlock saves the settings file; Mission reads its level files.
  TempWorkingFolder folder{"nx2-stages"};
};

TEST_F(StageLogic, TheKillQuotaByModeAndPlayers) {
  struct Case {
    int32_t mode, variant, players, kills;
  };
  const Case cases[] = {
      {GM_ENHANCED, 0, 1, 40}, {GM_ENHANCED, 0, 2, 60}, {GM_ENHANCED, 1, 1, 80}, {GM_ENHANCED, 1, 2, 120},
      {GM_CLASSIC, 0, 1, 40},  {GM_CLASSIC, 0, 2, 60},  {GM_CLASSIC, 1, 2, 60},  {GM_MISSION, 0, 2, 40},
  };
  for (const Case& c : cases) {
    startRun(c.mode, c.variant, DIFF_PILOT, c.players);
    EXPECT_EQ(killsToEndStage(), c.kills) << c.mode << "/" << c.variant << " players " << c.players;
  }
}

TEST_F(StageLogic, OddLevelsGoToTheNextIntroEvenLevelsFlyOff) {
  // Level 1 is odd: the level goes up to 2 at once and the intro follows. Level 2 is even, so its
  // end leads to the fly-off and the level stays where it is.
  EXPECT_EQ(killsToEndStage(), 40);
  EXPECT_EQ(gameState, GS_STAGE_INTRO);
  EXPECT_EQ(level, 2);
  runIntro();
  EXPECT_EQ(gameState, GS_PLAYING);
  EXPECT_EQ(stageNumber, 2);
  EXPECT_EQ(killsToEndStage(), 40);
  EXPECT_EQ(gameState, GS_FLY_OFF);
  EXPECT_EQ(level, 2);
}

TEST_F(StageLogic, KillsBeyondTheQuotaAreDropped) {
  killCount = 47;
  checkStageEnd();
  // Cut back to exactly 40, so the second stage, which ends at 80, again takes 40 kills and the
  // seven extra ones give no head start.
  EXPECT_EQ(killCount, 40);
  runIntro();
  EXPECT_EQ(killsToEndStage(), 40);
}

TEST_F(StageLogic, AStageOfZeroNeverDivides) {
  // Kills are measured against the stage number, so zero and negative stages must leave play as it
  // is.
  stageNumber = 0;
  killCount = 5;
  checkStageEnd();
  EXPECT_EQ(gameState, GS_PLAYING);
  stageNumber = -3;
  checkStageEnd();
  EXPECT_EQ(gameState, GS_PLAYING);
}

TEST_F(StageLogic, LevelEightLoopsOnPilotAndVeteranAndEndsOnTraining) {
  level = 8;
  stageNumber = 8;
  // 8 * 40, the count that ends stage 8.
  killCount = 320;
  checkStageEnd();
  EXPECT_EQ(gameState, GS_STAGE_INTRO);
  // The level stays at 8 while the stage number goes on counting, so later waves still have a
  // number of their own.
  EXPECT_EQ(level, 8);
  EXPECT_EQ(stageNumber, 9);
  EXPECT_EQ(transitionEnvChange, 1) << "an odd stage changes the scenery";
  EXPECT_EQ(transitionOut, 1);
  EXPECT_FLOAT_EQ(enemySpeedFactor, 1.025f);
  EXPECT_EQ(unlockProgress[GM_ENHANCED - 1], 2);
  EXPECT_EQ(unlockNotice, 4);

  // Nothing here runs the transition, so the flags are cleared by hand; otherwise the old scenery
  // change would still be set when stage 10 is checked.
  transitionOut = transitionIn = transitionEnvChange = 0;
  runIntro();
  EXPECT_EQ(stageNumber, 9);
  killCount = 400;
  checkStageEnd();
  EXPECT_EQ(stageNumber, 10);
  EXPECT_EQ(transitionEnvChange, 0);
  // The speed-up compounds with each loop: 1.025 * 1.025 = 1.050625.
  EXPECT_FLOAT_EQ(enemySpeedFactor, 1.025f * 1.025f);

  startRun(GM_CLASSIC, 0, DIFF_TRAINING, 1);
  unlockProgress[0] = 0;
  level = 8;
  stageNumber = 8;
  killCount = 320;
  checkStageEnd();
  EXPECT_EQ(gameState, GS_FLY_OFF);
  EXPECT_EQ(unlockProgress[0], 1);
  EXPECT_EQ(unlockNotice, 1);
}

TEST_F(StageLogic, MissionWaitsForTheBoss) {
  startRun(GM_MISSION, 0, DIFF_VETERAN, 1);
  level = 2;
  stageNumber = 2;
  levelScriptActive = 1;
  // The quota for stage 2 is met, yet the stage may not end before the boss is dead, so the check
  // asks for the boss instead.
  killCount = 80;
  checkStageEnd();
  EXPECT_EQ(gameState, GS_PLAYING);
  EXPECT_EQ(enemyMng.boss->state, BS_REQUESTED);
  EXPECT_EQ(cutsceneSkip, 1);
  enemyMng.boss->state = BS_FIGHTING;
  // The check runs on each frame of the fight and must not ask for the boss again.
  for (int i = 0; i < 10; ++i) checkStageEnd();
  EXPECT_EQ(gameState, GS_PLAYING);
  EXPECT_EQ(enemyMng.boss->state, BS_FIGHTING);
  enemyMng.boss->state = BS_DEAD;
  checkStageEnd();
  EXPECT_EQ(gameState, GS_FLY_OFF);
  EXPECT_EQ(levelScriptActive, 0);
  EXPECT_EQ(unlockNotice, 0) << "only areas 6 and 8 unlock";

  // A client follows the server's boss and touches nothing else.
  startRun(GM_MISSION, 0, DIFF_VETERAN, 2);
  netMode = NM_CLIENT;
  level = 6;
  stageNumber = 6;
  killCount = 240;
  checkStageEnd();
  // The quota of 6 * 40 is met, but a client does not ask for a boss itself; it waits for the
  // state to change.
  EXPECT_EQ(enemyMng.boss->state, BS_NONE);
  enemyMng.boss->state = BS_DEAD;
  checkStageEnd();
  EXPECT_EQ(gameState, GS_FLY_OFF);
  // Level 6 would unlock something on the server's side, but the client's own progress stays as it
  // was.
  EXPECT_EQ(unlockProgress[2], 0);
}

TEST_F(StageLogic, MissionOpensTheNextLevelFile) {
  // Relative paths work because the fixture has moved into its own temporary folder.
  std::filesystem::create_directory("Levels");
  std::ofstream("Levels/level2.dat") << "10 123 1 1 0 1 1 0\n";

  startRun(GM_MISSION, 0, DIFF_PILOT, 1);
  killCount = 40;
  checkStageEnd();
  EXPECT_EQ(level, 2);
  EXPECT_EQ(levelScriptActive, 1);
  EXPECT_TRUE(levelFile.is_open());
  EXPECT_EQ(levelCutsceneRequest, CR_STOP);

  // A missing file: the level runs on the random spawner.
  level = 3;
  stageNumber = 3;
  killCount = 120;
  // The stage end above left play, so the state is put back for the next check.
  gameState = GS_PLAYING;
  checkStageEnd();
  EXPECT_EQ(level, 4);
  EXPECT_EQ(levelScriptActive, 0);
  EXPECT_FALSE(levelFile.is_open());

  // A run started over a level still open gets its file; an abandoned run closes it.
  ASSERT_TRUE(openLevelScript("Levels/level2.dat"));
  // A standard file stream refuses to open while it is already open, so the old file has to be
  // closed first. Reading 10, the first number, shows that the stream stands at the start again.
  EXPECT_TRUE(openLevelScript("Levels/level2.dat"));
  int32_t firstTime = 0;
  EXPECT_TRUE(levelFile >> firstTime);
  EXPECT_EQ(firstTime, 10);
  closeLevelScript();
  EXPECT_FALSE(levelFile.is_open());
}

TEST_F(StageLogic, TheUnlockCheck) {
  struct Case {
    // Progress only rises: Training on Mission leaves 1 at 1. The expected notices fit 2 * (mode -
    // 1) + new progress, so Mission reaching 2 gives 2 * 2 + 2 = 6. Reaching 3, or no change,
    // gives none.
    int32_t mode, diff, progress, expectedProgress, expectedNotice;
  };
  const Case cases[] = {
      {GM_CLASSIC, DIFF_TRAINING, 0, 1, 1},  {GM_CLASSIC, DIFF_PILOT, 0, 2, 2},
      {GM_CLASSIC, DIFF_VETERAN, 1, 3, 0},  {GM_MISSION, DIFF_PILOT, 1, 2, 6},   {GM_ENHANCED, DIFF_PILOT, 1, 2, 4},
      {GM_MISSION, DIFF_VETERAN, 0, 3, 0},   {GM_MISSION, DIFF_TRAINING, 1, 1, 0},
      {GM_ENHANCED, DIFF_VETERAN, 2, 2, 0},  {GM_CLASSIC, DIFF_VETERAN, 3, 3, 0},
  };
  for (const Case& c : cases) {
    unlockProgress[0] = unlockProgress[1] = unlockProgress[2] = 0;
    unlockProgress[c.mode - 1] = c.progress;
    unlockNotice = 0;
    gameMode = c.mode;
    difficulty = c.diff;
    checkUnlock();
    EXPECT_EQ(unlockProgress[c.mode - 1], c.expectedProgress) << c.mode << " " << c.diff;
    EXPECT_EQ(unlockNotice, c.expectedNotice) << c.mode << " " << c.diff;
  }
  // A mode from outside 1 to 3 (a peer can send one) indexes nothing.
  for (int32_t mode : {0, 4, -1, 1000}) {
    gameMode = mode;
    // The last row left the notice at 0, so any unlock made for such a mode would show.
    checkUnlock();
    EXPECT_EQ(unlockNotice, 0);
  }
}

TEST_F(StageLogic, ClassicRewards) {
  struct Case {
    // The two-player amounts are the one-player ones halved with the fraction dropped, so 7
    // becomes 3. Level 8 and an unknown difficulty give nothing.
    int32_t diff, players, level, ammo;
  };
  const Case table[] = {
      {DIFF_TRAINING, 1, 2, 8}, {DIFF_TRAINING, 1, 4, 7}, {DIFF_TRAINING, 1, 6, 6},
      {DIFF_PILOT, 1, 2, 6},    {DIFF_PILOT, 1, 4, 5},    {DIFF_PILOT, 1, 6, 4},
      {DIFF_VETERAN, 1, 2, 4},  {DIFF_VETERAN, 1, 4, 3},  {DIFF_VETERAN, 1, 6, 3},
      {DIFF_TRAINING, 2, 2, 4}, {DIFF_TRAINING, 2, 4, 3}, {DIFF_TRAINING, 2, 6, 3},
      {DIFF_PILOT, 2, 2, 3},    {DIFF_PILOT, 2, 4, 2},    {DIFF_PILOT, 2, 6, 2},
      {DIFF_VETERAN, 2, 2, 2},  {DIFF_VETERAN, 2, 4, 1},  {DIFF_VETERAN, 2, 6, 1},
      {DIFF_PILOT, 1, 8, 0},    {7, 1, 2, 0},
  };
  for (const Case& c : table) EXPECT_EQ(classicAmmoReward(c.diff, c.players, c.level), c.ammo);

  // Classic A, Pilot, one player, end of level 4.
  startRun(GM_CLASSIC, 0, DIFF_PILOT, 1);
  level = 4;
  stageNumber = 4;
  killCount = 160;
  checkStageEnd();
  EXPECT_EQ(gameState, GS_FLY_OFF);
  EXPECT_EQ(playerMng.players[0].lives, 4);
  EXPECT_EQ(playerMng.players[0].specialAmmo, 5);

  // Veteran gains no life; odd levels from 3 give a life and 2 rounds to each player.
  startRun(GM_CLASSIC, 0, DIFF_VETERAN, 2);
  level = 3;
  stageNumber = 3;
  killCount = 180;
  checkStageEnd();
  EXPECT_EQ(level, 4);
  EXPECT_EQ(playerMng.players[0].lives, 4);
  // Only the first ship gains a life here, while the rounds below reach the second ship too.
  EXPECT_EQ(playerMng.players[1].lives, 3);
  EXPECT_EQ(playerMng.players[1].specialAmmo, 2);
  runIntro();
  EXPECT_EQ(gameState, GS_PLAYING);
  killCount = 4 * 40;
  checkStageEnd();
  EXPECT_EQ(playerMng.players[0].lives, 4);
  // The 2 rounds from level 3 plus 1 for level 4 on Veteran with two players.
  EXPECT_EQ(playerMng.players[1].specialAmmo, 3);
}

TEST_F(StageLogic, TheIntroGlidesTheShipsInAndStartsPlay) {
  // Cleared so that the count of 1 below can only come from the intro's first step.
  soundRequests[soundRequestIndex(SND_ENCOUNTER)] = 0;
  gameState = GS_STAGE_INTRO;
  updateStageIntro(1.0f);
  EXPECT_EQ(soundRequests[soundRequestIndex(SND_ENCOUNTER)], 1);
  soundRequests[soundRequestIndex(SND_ENCOUNTER)] = 0;
  EXPECT_NEAR(playerMng.players[0].x, -12.0f + 0.07f, 1e-5f);
  EXPECT_EQ(playerMng.players[1].x, -12.0f) << "the parked second ship stays";
  int frames = 1;
  while (gameState == GS_STAGE_INTRO && frames < 1000) {
    updateStageIntro(1.0f);
    ++frames;
  }
  EXPECT_EQ(frames, 160) << "the first frame counts its step twice";
  EXPECT_EQ(gameState, GS_PLAYING);
  // Exact equality holds only if the ship is set to its final place at the end, as summed steps of
  // 0.07 would carry rounding errors.
  EXPECT_EQ(playerMng.players[0].x, kIntroShipX);
  EXPECT_EQ(stageIntroTimer, 0.0f);
}

TEST_F(StageLogic, ClassicBAsksBeforeEachWaveFromLevelTwo) {
  startRun(GM_CLASSIC, 1, DIFF_PILOT, 1);
  gameState = GS_STAGE_INTRO;
  runIntro();
  EXPECT_EQ(gameState, GS_PLAYING) << "the first wave starts at once";
  // From here on the end of the intro leads to a pause with the continue prompt instead of play.
  level = 2;
  gameState = GS_STAGE_INTRO;
  runIntro();
  EXPECT_EQ(gameState, GS_PAUSED);
  EXPECT_EQ(continuePrompt, 1);
  EXPECT_EQ(menuCursor, 1);
}

TEST_F(StageLogic, MissionIntroWaitsForItsCutscene) {
  startRun(GM_MISSION, 0, DIFF_PILOT, 1);
  gameState = GS_STAGE_INTRO;
  updateStageIntro(1.0f);
  EXPECT_EQ(introCutsceneRequest, 1);
  for (int i = 0; i < 500; ++i) updateStageIntro(1.0f);
  EXPECT_EQ(gameState, GS_STAGE_INTRO);
  // The timer is held after its first step, however many updates pass, until the request is
  // answered.
  EXPECT_EQ(stageIntroTimer, 1.0f);
  introCutsceneRequest = CR_STOP;  // the cutscene player reports the end
  runIntro();
  EXPECT_EQ(gameState, GS_PLAYING);
  EXPECT_EQ(levelCutsceneRequest, 1);

  // With no cutscene files the requests simply clear and the run goes on.
  startRun(GM_MISSION, 0, DIFF_PILOT, 1);
  gameState = GS_STAGE_INTRO;
  for (int i = 0; i < 500 && gameState == GS_STAGE_INTRO; ++i) {
    // Requests are handled before the intro's step, so an answer counts in the same frame.
    processCutsceneRequests();
    updateStageIntro(1.0f);
  }
  EXPECT_EQ(gameState, GS_PLAYING);
  processCutsceneRequests();
  EXPECT_EQ(levelCutsceneRequest, CR_NONE);
}

TEST_F(StageLogic, EnvironmentByStage) {
  const int32_t expected[] = {ENV_PLANET, ENV_PLANET, ENV_SPACE, ENV_SPACE, ENV_HOMEWORLD, ENV_HOMEWORLD,
                              ENV_CAVERNS, ENV_CAVERNS};
  // Three rounds of eight stages, two stages to each scenery: stage 8 gives 0 and is back at the
  // planet.
  for (int32_t stage = 0; stage < 24; ++stage) {
    stageNumber = stage;
    // Put back to 0 each time, so the 1 below proves that this call asked for the rebuild, even
    // where the scenery stays the same.
    environmentRecord.rebuildRequested = 0;
    EXPECT_EQ(selectEnvironmentByStage(), stage % 8);
    EXPECT_EQ(environment, expected[stage % 8]) << stage;
    EXPECT_EQ(environmentRecord.rebuildRequested, 1);
  }
}

TEST(StageBanner, GrowsHoldsAndFades) {
  struct Case {
    // Growing adds 0.032 to the scale and 8.5 to the alpha per unit, so 15 gives 0.48 and 127.5.
    // After 150 the scale gains 0.05 and the alpha loses 25.5 per unit: at 154 that is 1.2 and 255
    // - 102 = 153.
    float t, scale, alpha;
  };
  const Case cases[] = {{0, 0, 0}, {15, 0.48f, 127.5f}, {30, 0.96f, 255}, {31, 1, 255},
                        {149, 1, 255}, {150, 1, 255},     {154, 1.2f, 153}, {159, 1.45f, 25.5f}};
  for (const Case& c : cases) {
    // Values the function can't be expected to return, so an output it doesn't write fails the
    // check.
    float scale = -1.0f, alpha = -1.0f;
    stageBannerLook(c.t, scale, alpha);
    EXPECT_NEAR(scale, c.scale, 1e-4f) << c.t;
    EXPECT_NEAR(alpha, c.alpha, 1e-3f) << c.t;
  }
}

}  // namespace
