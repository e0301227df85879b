// Hyper energy, hyper mode and the specials; the beams, their kills and scoring.
#include "world/hyper.h"

#include "tests/world/player_fixture.h"

namespace {

// Level 5 is the first at which Enhanced fills hyper energy. The boss pointer is cleared so that
// beams meet only the enemies a test adds; a test that needs a boss sets its own and must clear it
// again.
class HyperTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    level = 5;
    enemyMng.boss = nullptr;
  }

  // A one-player run in mode/variant, as the menus would start it.
  void startMode(int32_t mode, int32_t variant, int32_t diff = DIFF_PILOT) {
    // These go in before startRun, since the run's starting values depend on them: Classic variant
    // 1 on Training, for instance, begins with 500 points.
    gameMode = mode;
    modeVariant = variant;
    difficulty = diff;
    startRun(1);
  }

  // The new enemy joins the list the beams search, so a test may drop the returned pointer and
  // still count the kill.
  static TestEnemy* enemyAt(float x, float y, float health = 50.0f) { return new TestEnemy(x, y, health); }

  // Runs the beam step of ship 0 n times.
  static BeamFrame beams(int n = 1) {
    // Only the last step's result is returned. With n at 0 it would be a default BeamFrame and no
    // beam would advance.
    BeamFrame frame;
    for (int i = 0; i < n; ++i) frame = advanceBeams(playerMng, 0);
    return frame;
  }
  // The cast keeps the index from going negative where char is signed. A key stays down until it
  // is released by a second call, so a held key acts on every following beams() call.
  static void press(char key, bool down = true) { keyDown[static_cast<unsigned char>(key)] = down ? 1 : 0; }
};

// ---- energy ----

struct RateCase {
  int32_t mode, variant, diff;
  bool firing;
  float rate;
};

TEST_F(HyperTest, EnergyFillsAtTheRateOfModeDifficultyAndFiring) {
  const RateCase cases[] = {
      {GM_ENHANCED, 0, DIFF_TRAINING, false, 1.5f}, {GM_ENHANCED, 0, DIFF_PILOT, false, 1.25f},
      {GM_ENHANCED, 0, DIFF_VETERAN, false, 1.0f},  {GM_ENHANCED, 1, DIFF_PILOT, false, 2.5f},
      {GM_MISSION, 0, DIFF_TRAINING, false, 0.7f},  {GM_MISSION, 0, DIFF_PILOT, false, 0.6f},
      {GM_MISSION, 0, DIFF_VETERAN, false, 0.5f},   {GM_ENHANCED, 0, DIFF_TRAINING, true, 0.3f},
      {GM_MISSION, 0, DIFF_PILOT, true, 0.26f},     {GM_ENHANCED, 1, DIFF_VETERAN, true, 0.23f},
  };
  // Starting at 100 with a multiplier of 2 shows that the multiplier scales the gain: Enhanced on
  // Pilot gives 100 + 2 * 1.25 = 102.5.
  for (const RateCase& c : cases) {
    startMode(c.mode, c.variant, c.diff);
    PlayerObj& s = ship(0);
    s.chargeMul = 2.0f;
    s.hyperEnergy = 100.0f;
    updateShipHyper(s, c.firing, false, false);
    EXPECT_NEAR(s.hyperEnergy, 100.0f + 2.0f * c.rate, 1e-4f) << c.mode << "/" << c.variant << "/" << c.diff;
  }
  // A running cooldown counts as firing.
  startMode(GM_ENHANCED, 0, DIFF_PILOT);
  ship(0).chargeMul = 1.0f;
  // Nothing is reported as firing, yet the gain is the slow 0.26 of Pilot instead of 1.25.
  ship(0).fireCooldown = 3.0f;
  updateShipHyper(ship(0), false, false, false);
  EXPECT_NEAR(ship(0).hyperEnergy, 0.26f, 1e-5f);
  EXPECT_EQ(sound(SND_BUILD_UP_BLAST_CHARGE), 1);  // filling from empty
}

TEST_F(HyperTest, EnergyStaysOutsideItsModesLevelsAndStates) {
  ship(0).chargeMul = 1.0f;
  // These checks go through updateHyperAndSpecials because the limits on level, mode and state are
  // tested there, while the other tests call updateShipHyper directly.
  level = 4;  // Enhanced below level 5
  updateHyperAndSpecials();
  EXPECT_EQ(ship(0).hyperEnergy, 0.0f);
  modeVariant = 1;  // Blitz from level 1
  level = 1;
  updateHyperAndSpecials();
  EXPECT_GT(ship(0).hyperEnergy, 0.0f);

  // Energy is above zero here, so an unchanged value rules out draining as well as filling.
  const float before = ship(0).hyperEnergy;
  gameState = GS_STAGE_INTRO;  // no filling outside play
  updateHyperAndSpecials();
  EXPECT_EQ(ship(0).hyperEnergy, before);
  gameState = GS_PLAYING;
  gameMode = GM_CLASSIC;
  updateHyperAndSpecials();
  EXPECT_EQ(ship(0).hyperEnergy, before);

  // A ship that is not flying loses energy.
  gameMode = GM_ENHANCED;
  ship(0).state = PS_EXPLODING;
  ship(0).hyperEnergy = 10.0f;
  updateHyperAndSpecials();
  // The loss is 0.5 for one update, taken even though the game itself is in play.
  EXPECT_FLOAT_EQ(ship(0).hyperEnergy, 9.5f);
}

TEST_F(HyperTest, HyperModeStartsAtFullEnergyAndEndsRestoringTheMultipliers) {
  for (int32_t shipClass : {SC_A1, SC_A3, SC_B2, SC_AB2}) {
    PlayerObj& s = ship(0);
    s.shipClass = shipClass;
    // The reset gives the multipliers of the class just set, so it must come before the starting
    // values are saved below.
    resetPlayerForNewGame(0, s);
    setPlayersFrameDelta(1.0f);
    const float speed = s.speedMul, refire = s.refireMul, power = s.powerMul, armor = s.armorMul, charge = s.chargeMul;
    s.hyperEnergy = 900.0f;
    updateShipHyper(s, false, false, true);  // Fire3 before full does nothing
    EXPECT_EQ(s.hyperActive, 0);
    s.hyperEnergy = 1000.0f;
    clearSounds();
    updateShipHyper(s, false, false, true);
    ASSERT_EQ(s.hyperActive, 1);
    // The press that starts hyper mode must not also fire a special. Fire3 has to be released
    // first, which the readiness test below follows step by step.
    EXPECT_FALSE(s.specialReady);
    EXPECT_EQ(shakeTimer, 1.0f);
    EXPECT_EQ(sound(SND_BUILT_UP_BLAST_FIRE), 1);
    EXPECT_FLOAT_EQ(s.speedMul, speed + 0.4f);
    EXPECT_FLOAT_EQ(s.armorMul, armor + 0.5f);

    int frames = 0;
    // The limit of 5000 turns a mode that never ends into a failed count instead of a hang.
    while (s.hyperActive && frames < 5000) {
      updateShipHyper(s, false, false, false);
      ++frames;
    }
    EXPECT_EQ(frames, 4000);  // 1000 at 0.25 a frame unit
    // Compared exactly: adding 0.4 and subtracting it again could miss the starting value by a
    // rounding error.
    EXPECT_EQ(s.speedMul, speed);
    EXPECT_EQ(s.refireMul, refire);
    EXPECT_EQ(s.powerMul, power);
    EXPECT_EQ(s.armorMul, armor);
    EXPECT_EQ(s.chargeMul, charge);
  }
}

// ---- the specials ----

struct SpecialCase {
  // One special: the class and button that trigger it, what it takes from the energy, and the
  // state it leaves on the ship. The big shots fill charge and set no cooldown, while the beams
  // set a request and a cooldown.
  int32_t shipClass;
  bool fire2;  // else Fire3
  float cost, cooldown, charge, knockback;
  int laser, wide, omega;  // the requests it sets
};

TEST_F(HyperTest, EachSpecialHasItsCostCooldownAndEffect) {
  const SpecialCase cases[] = {
      {SC_A1, true, 60, 0, 80, 0, 0, 0, 0},      {SC_A3, true, 60, 0, 80, 0, 0, 0, 0},
      {SC_B2, true, 75, 0, 140, 0, 0, 0, 0},     {SC_AB1, true, 75, 0, 140, 0, 0, 0, 0},
      {SC_B1, true, 30, 45, 0, 0, 1, 0, 0},      {SC_AB2, true, 60, 105, 0, 0.3f, 0, 1, 0},
      {SC_A1, false, 30, 45, 0, 0, 1, 0, 0},     {SC_A2, false, 30, 45, 0, 0, 1, 0, 0},
      {SC_A3, false, 75, 105, 0, 0.3f, 0, 1, 0}, {SC_B1, false, 75, 105, 0, 0.3f, 0, 1, 0},
      {SC_AB1, false, 200, 165, 0, 0.4f, 0, 0, 1}, {SC_AB2, false, 200, 165, 0, 0.4f, 0, 0, 1},
  };
  // Level 7 opens the Fire3 specials, so every row can fire.
  level = 7;
  for (const SpecialCase& c : cases) {
    PlayerObj& s = ship(0);
    s.shipClass = c.shipClass;
    resetPlayerForNewGame(0, s);
    s.hyperActive = 1;
    s.specialReady = true;
    s.hyperEnergy = 500.0f;
    // The same ship serves every row, so the previous row's knockback must not carry over.
    s.knockback = 0.0f;
    updateShipHyper(s, false, c.fire2, !c.fire2);
    const auto label = ::testing::Message() << "class " << c.shipClass << (c.fire2 ? " Fire2" : " Fire3");
    // Hyper mode's own drain of 0.25 is taken in the same step as the cost: the Fire2 laser of
    // class B1 leaves 500 - 30 - 0.25 = 469.75.
    EXPECT_FLOAT_EQ(s.hyperEnergy, 500.0f - c.cost - 0.25f) << label;
    EXPECT_FLOAT_EQ(s.fireCooldown, c.cooldown) << label;
    EXPECT_FLOAT_EQ(s.charge, c.charge) << label;
    EXPECT_FLOAT_EQ(s.knockback, c.knockback) << label;
    EXPECT_EQ(s.laserRequest, c.laser) << label;
    EXPECT_EQ(s.wideBeamRequest, c.wide) << label;
    EXPECT_EQ(s.omegaRequest, c.omega) << label;
    EXPECT_TRUE(s.specialReady) << label;  // the cooldown spaces the repeats
  }
}

TEST_F(HyperTest, SpecialsWaitForReadinessCooldownEnergyAndLevel) {
  PlayerObj& s = ship(0);
  s.hyperActive = 1;
  s.hyperEnergy = 500.0f;
  level = 6;  // the Fire3 specials come at level 7 outside Blitz
  updateShipHyper(s, false, false, true);
  // A refused press leaves the ship ready, so the special can still fire once the level allows it.
  EXPECT_TRUE(s.specialReady);
  EXPECT_EQ(s.wideBeamRequest, 0);
  level = 7;
  // From here one condition at a time is broken while the others hold, so each refusal has a
  // single cause.
  s.fireCooldown = 1.0f;
  updateShipHyper(s, false, false, true);
  EXPECT_EQ(s.wideBeamRequest, 0);
  s.fireCooldown = 0.0f;
  // One short of the 75 this Wide Beam costs.
  s.hyperEnergy = 74.0f;
  updateShipHyper(s, false, false, true);
  EXPECT_EQ(s.wideBeamRequest, 0);
  s.hyperEnergy = 500.0f;
  s.specialReady = false;  // as hyper mode starts
  updateShipHyper(s, false, false, true);
  EXPECT_EQ(s.wideBeamRequest, 0);
  // A step without Fire3 restores readiness; holding the button down would not.
  updateShipHyper(s, false, false, false);  // released: ready
  updateShipHyper(s, false, false, true);
  EXPECT_EQ(s.wideBeamRequest, 1);
}

// ---- movement while beams fire ----

TEST_F(HyperTest, BeamsAndBigShotsSlowTheShipAndItRecovers) {
  PlayerObj& s = ship(0);
  s.laserTimer = 3.0f;
  updateBeamSpeedFactors();
  EXPECT_EQ(s.moveFactor, 0.75f);
  s.laserTimer = 0.0f;
  s.omegaTimer = 20.0f;
  updateBeamSpeedFactors();
  EXPECT_EQ(s.moveFactor, 0.25f);
  s.omegaTimer = 0.0f;
  // Recovery takes 31 calls: the first gives 0.1, the 29 in the loop must each raise the factor,
  // and the last restores full speed and clears moveRecovery.
  s.moveRecovery = 2;
  updateBeamSpeedFactors();
  EXPECT_NEAR(s.moveFactor, 0.1f, 1e-5f);
  float previous = s.moveFactor;
  for (int i = 1; i < 30; ++i) {
    updateBeamSpeedFactors();
    EXPECT_GT(s.moveFactor, previous);
    previous = s.moveFactor;
  }
  updateBeamSpeedFactors();
  EXPECT_EQ(s.moveRecovery, 0);
  EXPECT_EQ(s.moveFactor, 1.0f);
}

// ---- Classic beams ----

TEST_F(HyperTest, ClassicBigBeamsNeedAmmunitionAndLevel) {
  startMode(GM_CLASSIC, 0);
  PlayerObj& s = ship(0);
  // Level 5 allows both big beams, so ammunition alone decides the first half of this test.
  level = 5;
  s.specialAmmo = 0;
  press('X');
  beams();
  EXPECT_EQ(s.wideBeamTimer, 0.0f);  // no ammunition
  press('X', false);
  s.specialAmmo = 2;
  press('C');
  beams();
  // The key stays down after this refusal, so raising the ammunition to 3 is enough for the next
  // step to fire. The Omega then takes all 3, while a Wide Beam takes 1.
  EXPECT_EQ(s.omegaTimer, 0.0f);  // the Omega needs more than 2
  s.specialAmmo = 3;
  beams();
  EXPECT_EQ(s.omegaTimer, 50.0f);
  EXPECT_EQ(s.specialAmmo, 0);
  EXPECT_EQ(sound(SND_OMEGABEAM), 1);
  press('C', false);

  // The level limits: Wide Beam from level 3, Omega from level 5.
  startMode(GM_CLASSIC, 0);
  ship(0).specialAmmo = 9;
  level = 2;
  press('X');
  beams();
  EXPECT_EQ(ship(0).wideBeamTimer, 0.0f);
  level = 3;
  beams();
  EXPECT_EQ(ship(0).wideBeamTimer, 30.0f);
  EXPECT_EQ(ship(0).specialAmmo, 8);
  press('X', false);
  // A new run drops the Wide Beam still firing, so that level 4 is the only thing left to stop the
  // Omega.
  startMode(GM_CLASSIC, 0);
  ship(0).specialAmmo = 9;
  level = 4;
  press('C');
  beams();
  EXPECT_EQ(ship(0).omegaTimer, 0.0f);
}

TEST_F(HyperTest, ClassicBSpendsThePoolFromTheFirstLevel) {
  // In this variant the score is the ammunition: the Wide Beam takes 50 of the 500 points.
  startMode(GM_CLASSIC, 1, DIFF_TRAINING);  // Training starts with 500 points
  level = 1;
  ASSERT_EQ(ship(0).score, 500.0f);
  press('X');
  beams();
  EXPECT_EQ(ship(0).wideBeamTimer, 30.0f);
  EXPECT_EQ(ship(0).score, 450.0f);
  enemyAt(0.0f, 2.0f);
  // X is still held, but the running beam is not paid for again: 450 + 5 = 455.
  beams();
  EXPECT_EQ(ship(0).score, 455.0f);  // a row kill pays 5 on Training
}

TEST_F(HyperTest, ClassicBeamsKillTheirRowBand) {
  startMode(GM_CLASSIC, 0, DIFF_VETERAN);
  // The band includes its edges: y of 0.6 either way is hit and 0.61 is not, and x of -8 is hit
  // while -8.1 is behind the beam.
  EnemyObj* laserIn[] = {enemyAt(-8.0f, 0.6f), enemyAt(10.0f, -0.6f)};
  EnemyObj* laserOut[] = {enemyAt(-8.1f, 0.0f), enemyAt(5.0f, 0.61f)};
  ship(0).laserRequest = 1;
  beams();
  // A kill sets alive to 2 and leaves the object in the list for now, so these pointers can still
  // be read.
  for (EnemyObj* e : laserIn) EXPECT_EQ(e->alive, 2);
  for (EnemyObj* e : laserOut) EXPECT_EQ(e->alive, 1);
  EXPECT_EQ(killCount, 2);

  // The laser's victims and the laser itself are removed so that the second half measures the Wide
  // Beam alone.
  clearObjList(enemyMng.enemies, enemyMng.enemies);
  killCount = 0;
  ship(0).laserTimer = 0.0f;
  ship(0).laserRequest = 0;
  EnemyObj* wideIn[] = {enemyAt(-7.5f, 2.5f), enemyAt(12.0f, -2.5f)};
  EnemyObj* wideOut[] = {enemyAt(-7.6f, 0.0f), enemyAt(0.0f, 2.51f)};
  ship(0).wideBeamRequest = 1;
  // Read after the laser's kills, so only the two Wide Beam kills show in the difference.
  const float score = ship(0).score;
  beams();
  for (EnemyObj* e : wideIn) EXPECT_EQ(e->alive, 2);
  for (EnemyObj* e : wideOut) EXPECT_EQ(e->alive, 1);
  EXPECT_EQ(killCount, 2);
  EXPECT_EQ(ship(0).score, score + 4.0f);  // 2 each on Veteran
}

TEST_F(HyperTest, DoubleChainIsPaidOncePerLaserShot) {
  startMode(GM_CLASSIC, 0);
  PlayerObj& s = ship(0);
  for (int i = 0; i < 3; ++i) enemyAt(static_cast<float>(i), 0.0f);
  press('Z');
  beams();
  EXPECT_EQ(s.chain, 3);
  EXPECT_EQ(killCount, 3);
  // Each kill pays the chain length it reaches, and the flat 5 comes once although two of the
  // three kills extend a chain: 11 in all.
  EXPECT_EQ(s.score, 1.0f + 2.0f + 3.0f + 5.0f);  // the chain points and one bonus
  EXPECT_EQ(s.chainHit, 3);
  // The HUD shows the banner and takes chainHit back to 1; a later kill of
  // the same shot neither pays nor shows it again.
  s.chainHit = 1;
  enemyAt(3.0f, 0.0f);
  beams();
  EXPECT_EQ(s.chainHit, 3);
  EXPECT_EQ(s.score, 11.0f + 4.0f);
  // The next shot can make its own.
  press('Z', false);
  while (s.laserTimer > 0.0f) beams();
  // Placed only after the old shot has run out, or its beam could take them. The chain carries
  // over from 4, so they pay 5 and 6 plus a new bonus of 5.
  enemyAt(1.0f, 0.0f);
  enemyAt(2.0f, 0.0f);
  press('Z');
  beams();
  EXPECT_EQ(s.chainHit, 2);
  EXPECT_EQ(s.score, 15.0f + 5.0f + 6.0f + 5.0f);
}

TEST_F(HyperTest, ALaserThatHitsNothingBreaksTheChainAndCannotFireDuringABigBeam) {
  startMode(GM_CLASSIC, 0);
  PlayerObj& s = ship(0);
  s.chain = 4;
  press('Z');
  for (int i = 0; i < 6; ++i) {
    beams();
    EXPECT_EQ(s.chain, 4) << i;  // unbroken while the shot fires
  }
  // The laser hits during six steps only. The seventh is the first at which the shot can be judged
  // a miss, and the chain drops from 4 to 0.
  beams();
  EXPECT_EQ(s.chain, 0);
  press('Z', false);
  while (s.laserTimer > 0.0f) beams();

  s.wideBeamTimer = 20.0f;
  press('Z');
  const BeamFrame frame = beams();
  EXPECT_FALSE(frame.laser);
  // The press is dropped, not kept, so no laser follows when the Wide Beam ends.
  EXPECT_EQ(s.laserRequest, 0);
}

TEST_F(HyperTest, BeamTimersRunToTheirEnds) {
  startMode(GM_CLASSIC, 0);
  PlayerObj& s = ship(0);
  s.laserRequest = 1;
  int laserFrames = 0, firingFrames = 0;
  // The timer is still zero before the first step, so the loop must run once before testing it.
  // The beam fires for 6 of the 30 steps; the rest keep the next shot waiting.
  do {
    firingFrames += beams().laser ? 1 : 0;
    ++laserFrames;
  } while (s.laserTimer > 0.0f);
  EXPECT_EQ(laserFrames, 30);
  EXPECT_EQ(firingFrames, 6);  // laser time 0 to 5
  EXPECT_EQ(s.laserRequest, 0);

  gameMode = GM_ENHANCED;  // outside Classic the big beams run at half speed
  s.omegaRequest = 1;
  int omegaFrames = 0;
  while (beams().omega) ++omegaFrames;
  // A timer of 50 falling by half a unit a step lasts 100 steps, and the count holds one more.
  EXPECT_EQ(omegaFrames, 101);
  EXPECT_EQ(s.omegaRequest, 0);
  EXPECT_NEAR(s.beamWidth, 0.1f, 1e-4f);
}

// ---- beams outside Classic ----

TEST_F(HyperTest, BeamDamageKillsAndScoresInTheSameFrame) {
  PlayerObj& s = ship(0);
  s.x = -8.0f;
  s.y = 0.0f;
  s.powerMul = 1.0f;
  EnemyObj* weak = enemyAt(0.0f, 0.5f, 0.5f);
  EnemyObj* strong = enemyAt(3.0f, -0.5f, 100.0f);
  // The ship stands at x -8, so -9 lies behind the beam's start.
  EnemyObj* behind = enemyAt(-9.0f, 0.0f, 0.5f);
  EnemyObj* above = enemyAt(3.0f, 1.26f, 0.5f);  // beyond 0.5 x size + 0.75
  s.laserRequest = 1;
  beams();
  EXPECT_EQ(weak->alive, 2);
  EXPECT_EQ(killCount, 1);
  EXPECT_FLOAT_EQ(s.score, weak->killScore + 2.0f * 0.1f);  // the kill and the hit points of both
  // One step costs an enemy 0.9 health at a power of 1. That finishes the weak one, and the kill
  // is settled within the same call.
  EXPECT_FLOAT_EQ(strong->health, 100.0f - 0.9f);
  EXPECT_GT(strong->hitFlash->time, 0.0f);
  EXPECT_EQ(behind->health, 0.5f);
  EXPECT_EQ(above->health, 0.5f);

  // With a level script running only Enhanced counts the kill.
  gameMode = GM_MISSION;
  levelScriptActive = 1;
  // Health is set below zero by hand so that the kill step can be called alone, with no beam
  // damage or hit points mixed in. The enemy still dies but killCount stays at 1.
  strong->health = -1.0f;
  killBeamDamagedEnemies(s);
  EXPECT_EQ(strong->alive, 2);
  EXPECT_EQ(killCount, 1);
}

TEST_F(HyperTest, BeamDamageHitsAFightingBossAhead) {
  BossObj boss;
  boss.x = 5.0f;
  boss.y = 3.0f;
  boss.size = 2.0f;
  boss.health = 100.0f;
  boss.state = BS_ENTERING;
  // This boss lives on the stack, so the global pointer is cleared at the end of the test, before
  // the object goes out of scope.
  enemyMng.boss = &boss;
  ship(0).x = -8.0f;
  ship(0).powerMul = 1.0f;
  applyBeamDamage(playerMng, 0, 2.0f, 0.3f, 2.5f);
  EXPECT_FLOAT_EQ(boss.health, 100.0f - 0.45f);
  EXPECT_FLOAT_EQ(ship(0).score, 0.1f);
  // The same call on a dying boss must leave its health where the first hit put it.
  boss.state = BS_DYING;
  applyBeamDamage(playerMng, 0, 2.0f, 0.3f, 2.5f);
  EXPECT_FLOAT_EQ(boss.health, 100.0f - 0.45f);
  enemyMng.boss = nullptr;
}

TEST_F(HyperTest, StageIntroBeamsRunInTheIntroDrawPass) {
  startMode(GM_CLASSIC, 0);
  PlayerObj& s = ship(0);
  EnemyObj* e = enemyAt(0.0f, 0.0f);
  s.laserRequest = 1;
  gameState = GS_STAGE_INTRO;
  updateAndDrawBeams();  // the intro's update asks; nothing happens unseen
  EXPECT_EQ(e->alive, 1);
  // The request has to survive this update, because the intro's draw pass is what carries it out.
  EXPECT_EQ(s.laserRequest, 1);
}

}  // namespace
