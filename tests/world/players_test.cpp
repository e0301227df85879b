/*
 * Checks what starting a run, entering an area and gaining an upgrade do to the ships: lives,
 * score, multipliers, health and position. The tests set global mode, variant, difficulty or level
 * and then call startRun, newGame or preparePlayersForArea, whose results depend on them. The
 * fixture has already started a one-player Enhanced run, so tests that change the mode begin
 * another game before looking at the ships.
 */
#include "world/players.h"

#include "tests/world/player_fixture.h"

namespace {

using Players = PlayerTest;

TEST_F(Players, UpgradeLevelsStopAtFiveAndOnlyForUpgradeKinds) {
  PlayerObj& s = ship(0);
  const float before = s.powerMul;
  // Kind 4 raises powerLevel. Each level adds 0.06 to the multiplier, 0.30 after five; the sixth
  // call returns false and changes neither value.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(addUpgradeLevel(s, 4));
  EXPECT_EQ(s.powerLevel, 5);
  EXPECT_FLOAT_EQ(s.powerMul, before + 5 * 0.06f);
  EXPECT_FALSE(addUpgradeLevel(s, 4));
  EXPECT_EQ(s.powerLevel, 5);
  EXPECT_FLOAT_EQ(s.powerMul, before + 5 * 0.06f);
  for (int kind : {0, 1, 7, -1}) EXPECT_FALSE(addUpgradeLevel(s, kind)) << kind;
}

TEST_F(Players, OnePlayerRunResetsOnlyTheFirstShip) {
  // A marker value: if it survives, the one-player run did not touch the second ship. The
  // two-player run then replaces it with the start position (-15, 2).
  ship(1).x = 3.0f;
  startRun(1);
  EXPECT_EQ(ship(0).state, PS_ACTIVE);
  EXPECT_EQ(ship(1).state, PS_OUT);
  EXPECT_FLOAT_EQ(ship(1).x, 3.0f);
  startRun(2);
  EXPECT_EQ(ship(1).state, PS_ACTIVE);
  EXPECT_FLOAT_EQ(ship(1).x, -15.0f);
  EXPECT_FLOAT_EQ(ship(1).y, 2.0f);
}

TEST_F(Players, LivesScoreAndPresetsByModeAndDifficulty) {
  struct Case {
    int32_t mode, variant, diff, lives;
    float score, speedMul;
  };
  // In Classic, variant 1 gives a starting score that shrinks as difficulty rises: 500, 200, then
  // 0. Mission is the mode with the slower 0.9 speed multiplier.
  const Case cases[] = {
      {GM_MISSION, 0, DIFF_TRAINING, 5, 0.0f, 0.9f}, {GM_MISSION, 0, DIFF_VETERAN, 3, 0.0f, 0.9f},
      {GM_ENHANCED, 0, DIFF_PILOT, 2, 0.0f, 1.0f},   {GM_ENHANCED, 1, DIFF_VETERAN, 1, 0.0f, 1.0f},
      {GM_CLASSIC, 0, DIFF_TRAINING, 10, 0.0f, 1.0f}, {GM_CLASSIC, 1, DIFF_TRAINING, 10, 500.0f, 1.0f},
      {GM_CLASSIC, 1, DIFF_PILOT, 3, 200.0f, 1.0f},  {GM_CLASSIC, 1, DIFF_VETERAN, 2, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    gameMode = c.mode;
    modeVariant = c.variant;
    difficulty = c.diff;
    startRun(1);
    EXPECT_EQ(ship(0).lives, c.lives) << c.mode << c.diff;
    EXPECT_FLOAT_EQ(ship(0).score, c.score) << c.mode << c.diff;
    EXPECT_FLOAT_EQ(ship(0).speedMul, c.speedMul) << c.mode << c.diff;
  }
}

TEST_F(Players, SpeedPresetsByCategory) {
  struct Case {
    int32_t mode, category;
    float playerSpeed, enemySpeed;
  };
  const Case cases[] = {{GM_CLASSIC, 0, 0.857f, 0.9f}, {GM_CLASSIC, 7, 1.714f, 2.0f}, {GM_MISSION, 5, 1.0f, 1.1f},
                        {GM_ENHANCED, 2, 1.0f, 1.15f}, {GM_ENHANCED, 3, 1.35f, 1.5f}};
  for (const Case& c : cases) {
    gameMode = c.mode;
    newGame(playerMng, c.category);
    EXPECT_FLOAT_EQ(playerSpeedFactor, c.playerSpeed) << c.category;
    EXPECT_FLOAT_EQ(enemySpeedFactor, c.enemySpeed) << c.category;
  }
  newGame(playerMng, -3);  // a negative remainder changes nothing
  // 1.35 is left over from the last table row, so this check depends on the order of the cases.
  EXPECT_FLOAT_EQ(playerSpeedFactor, 1.35f);
}

TEST_F(Players, NewClassicGameKeepsUpgradeLevelsWithPlainMultipliers) {
  gameMode = GM_CLASSIC;
  ship(0).speedLevel = 3;
  ship(0).armorLevel = 2;
  startRun(1);
  EXPECT_EQ(ship(0).speedLevel, 3);
  EXPECT_EQ(ship(0).armorLevel, 2);
  // The kept levels 3 and 2 must not leak into the multipliers, which all start at 1.
  for (float m : {ship(0).speedMul, ship(0).refireMul, ship(0).powerMul, ship(0).chargeMul, ship(0).armorMul})
    EXPECT_FLOAT_EQ(m, 1.0f);
}

TEST_F(Players, QuickChargeIsGivenOncePerRun) {
  gameMode = GM_MISSION;
  ship(0).shipClass = SC_A1;
  newGame(playerMng, 1);
  // Read after newGame, so it already holds what the class and mode give and only the later bonus
  // shows as a difference.
  const float base = ship(0).chargeMul;
  level = 1;
  preparePlayersForArea(playerMng);
  EXPECT_FLOAT_EQ(ship(0).chargeMul, base);  // not before level 3
  level = 3;
  preparePlayersForArea(playerMng);
  EXPECT_FLOAT_EQ(ship(0).chargeMul, base + 0.6f);
  level = 5;
  preparePlayersForArea(playerMng);
  // A second bonus would make this base + 1.2.
  EXPECT_FLOAT_EQ(ship(0).chargeMul, base + 0.6f);
}

TEST_F(Players, AreaStartRestoresHealthExceptForAShipThatIsOut) {
  startRun(2);
  ship(0).health = 10.0f;
  ship(1).health = 0.0f;
  ship(1).state = PS_OUT;
  ship(0).x = 4.0f;
  ship(0).charge = 50.0f;
  preparePlayersForArea(playerMng);
  EXPECT_FLOAT_EQ(ship(0).health, 100.0f);
  // A ship that is out must not be revived by the next area, so its health stays 0 while the other
  // returns to 100.
  EXPECT_FLOAT_EQ(ship(1).health, 0.0f);
  EXPECT_FLOAT_EQ(ship(0).x, -15.0f);
  EXPECT_FLOAT_EQ(ship(1).y, 2.0f);
  EXPECT_FLOAT_EQ(ship(0).charge, 0.0f);
}

}  // namespace
