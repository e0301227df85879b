/*
 * Runs the player ships through steering, hits, death and respawn, shared lives, game over and the
 * fly-off after a stage. The tests set ship fields, keys or control records directly, call one
 * update function per frame and then look at the ship, the game state and the sounds. A hit only
 * sets the next state or ends the run; updatePlayerDeaths then carries the ship through explosion,
 * wait, fly-in and invulnerability. Most expected numbers are frame counts or sums that follow
 * from one time unit a frame, so a change of a rate or of the order of steps shows up here.
 */
#include "world/ship_control.h"

#include "frontend/stage_clear.h"
#include "frontend/transition.h"
#include "tests/world/player_fixture.h"

namespace {

class ShipControl : public PlayerTest {
 protected:
  // Goes through the key bindings, so tests name actions instead of keys. A key stays down until
  // it is released with down set to false.
  void hold(int32_t action, bool down = true) { keyDown[keyBindings[action]] = down ? 1 : 0; }
  void moveFrames(int frames) {
    for (int i = 0; i < frames; ++i) movePlayers();
  }
  // Runs the death cycle until the ship's state changes; returns the frames it took.
  int framesUntilStateLeaves(int32_t state, int limit = 1000) {
    int frames = 0;
    // The limit keeps a state that never ends from hanging the test; the count returned is then
    // the limit itself.
    while (ship(0).state == state && frames < limit) {
      updatePlayerDeaths();
      ++frames;
    }
    return frames;
  }
};

TEST_F(ShipControl, MovementStaysInsideThePlayArea) {
  struct Case {
    int32_t vertical, horizontal;
    float x, y;
  };
  const Case cases[] = {{KA_UP, KA_RIGHT, 7.0f, 7.0f}, {KA_DOWN, KA_LEFT, -9.0f, -5.0f}};
  for (const Case& c : cases) {
    startRun(1);
    ship(0).x = 0.0f;
    hold(c.vertical);
    hold(c.horizontal);
    // Far more frames than the crossing needs, so the ship is pressed against both limits of its
    // corner.
    moveFrames(400);
    EXPECT_FLOAT_EQ(ship(0).x, c.x);
    EXPECT_FLOAT_EQ(ship(0).y, c.y);
    // Up wins over Down, so an Up still held would spoil the second case.
    hold(c.vertical, false);
    hold(c.horizontal, false);
  }
}

TEST_F(ShipControl, UpWinsOverDownAndLeftCancelsRight) {
  ship(0).x = 0.0f;
  hold(KA_UP);
  hold(KA_DOWN);
  hold(KA_LEFT);
  hold(KA_RIGHT);
  movePlayers();
  // The distance of one frame at full speed. Up moves by all of it although Down is held too,
  // while Left and Right leave x where it was.
  const float d = playerSpeedFactor * 0.14f * ship(0).speedMul;
  EXPECT_FLOAT_EQ(ship(0).y, d);
  EXPECT_FLOAT_EQ(ship(0).x, 0.0f);
  EXPECT_FLOAT_EQ(ship(0).rotX, -1.0f);
}

TEST_F(ShipControl, RollStopsAtTwentyAndReturnsToLevel) {
  hold(KA_DOWN);
  moveFrames(30);
  EXPECT_FLOAT_EQ(ship(0).rotX, 20.0f);
  hold(KA_DOWN, false);
  setPlayersFrameDelta(3.0f);
  // Seven updates of 3 units make 21, one more than the roll of 20, so the roll has to stop at 0
  // instead of swinging to the other side.
  moveFrames(7);
  EXPECT_FLOAT_EQ(ship(0).rotX, 0.0f);
}

TEST_F(ShipControl, ClassicMovesOnlyUpAndDown) {
  gameMode = GM_CLASSIC;
  startRun(1);
  ship(0).x = -8.0f;
  // Three things could move x here: the knockback, the Right key and the analog stick. None may,
  // while the stick's vertical half still steers.
  ship(0).knockback = 0.4f;
  hold(KA_RIGHT);
  playerControls[0].analogX = 1.0f;
  playerControls[0].analogY = -0.5f;
  movePlayers();
  EXPECT_FLOAT_EQ(ship(0).x, -8.0f);
  EXPECT_LT(ship(0).y, 0.0f);
}

TEST_F(ShipControl, KnockbackDecaysAndNeverPushesPastTheLeftEdge) {
  ship(0).x = -8.5f;
  ship(0).knockback = 0.4f;
  // Each frame takes 0.05 off the knockback, so 0.4 becomes 0.25 after three. The pushes add up to
  // more than the 0.5 left before the edge at -9, which tests the clamp.
  moveFrames(3);
  EXPECT_FLOAT_EQ(ship(0).x, -9.0f);
  EXPECT_NEAR(ship(0).knockback, 0.25f, 1e-5f);
}

TEST_F(ShipControl, SecondPlayerReadsOnlyItsRecordAndOnlyMovingStatesMove) {
  startRun(2);
  hold(KA_UP);  // bound keys steer ship 0 only
  playerControls[1].down = true;
  // A ship flying in ignores its controls, so y stays at 2 although Down is set in its record.
  ship(1).state = PS_FLY_IN;
  movePlayers();
  EXPECT_FLOAT_EQ(ship(1).y, 2.0f);
  ship(1).state = PS_INVULNERABLE;
  movePlayers();
  EXPECT_LT(ship(1).y, 2.0f);
  EXPECT_GT(ship(0).y, 0.0f);
}

TEST_F(ShipControl, HitWithHealthLeftMakesTheShipInvulnerable) {
  ship(0).armorMul = 0.9f;
  // Armor divides the damage: 45 / 0.9 = 50, which leaves 50 of 100 health.
  damagePlayer(ship(0), 45.0f, 0.2f, 30.0f);
  EXPECT_FLOAT_EQ(ship(0).health, 50.0f);
  EXPECT_EQ(ship(0).state, PS_INVULNERABLE);
  EXPECT_FLOAT_EQ(ship(0).stateTimer, 30.0f);
  EXPECT_EQ(ship(0).hitState, 1);
  EXPECT_FLOAT_EQ(ship(0).knockback, 0.2f);
}

TEST_F(ShipControl, HitForExactlyTheRemainingHealthDestroysTheShip) {
  ship(0).armorMul = 1.0f;
  // Health of exactly 0 already counts as destroyed. The life is taken by the hit itself, before
  // the death cycle runs.
  damagePlayer(ship(0), 100.0f, 0.2f, 30.0f);
  EXPECT_EQ(ship(0).state, PS_EXPLODING);
  EXPECT_EQ(ship(0).lives, 1);
}

TEST_F(ShipControl, LifeCycleInFrames) {
  ship(0).armorMul = 1.0f;
  ship(0).rotX = 12.0f;
  ship(0).charge = 40.0f;
  // Frame 1: the hit, and the death cycle at the end of the same update.
  damagePlayer(ship(0), 150.0f, 0.2f, 30.0f);
  updatePlayerDeaths();
  EXPECT_EQ(ship(0).state, PS_RESPAWN_WAIT);
  EXPECT_EQ(sound(SND_ENEMY_SHIP_EXPLODES), 1);
  EXPECT_EQ(sound(SND_BUILD_UP_BLAST_CHARGE), -1);
  EXPECT_FLOAT_EQ(shakeTimer, 1.0f);
  EXPECT_FLOAT_EQ(ship(0).x, -16.5f);
  EXPECT_FLOAT_EQ(ship(0).charge, 0.0f);
  EXPECT_FLOAT_EQ(ship(0).rotX, 0.0f);
  EXPECT_FLOAT_EQ(ship(0).laserTimer, 31.0f);

  // One frame may pass through several states, so each state's first frame
  // already counts towards its timer.
  int enteredFlyIn = 0, enteredInvulnerable = 0, enteredActive = 0, blinkFrames = 0;
  // The hit was frame 1, so counting goes on from 2. The limit of 400 ends the loop if the ship
  // never becomes active again.
  for (int frame = 2; frame <= 400 && !enteredActive; ++frame) {
    // Cleared before each update, so a time above 0 afterwards means that this very update made
    // the ship flash.
    ship(0).hitFlash->time = 0.0f;
    updatePlayerDeaths();
    if (!enteredFlyIn && ship(0).state == PS_FLY_IN) enteredFlyIn = frame;
    if (!enteredInvulnerable && ship(0).state == PS_INVULNERABLE) enteredInvulnerable = frame;
    if (ship(0).state == PS_INVULNERABLE) blinkFrames += ship(0).hitFlash->time > 0.0f ? 1 : 0;
    if (ship(0).state == PS_ACTIVE) enteredActive = frame;
    if (frame == enteredFlyIn) {
      EXPECT_FLOAT_EQ(ship(0).health, 100.0f);
      EXPECT_FALSE(ship(0).flyInScripted);
    }
    if (frame == enteredInvulnerable) {
      EXPECT_FLOAT_EQ(ship(0).x, -8.0f);
    }
  }
  EXPECT_EQ(enteredFlyIn, 100);  // a 100-unit wait counted from the hit
  // Without fly-in tracks it glides from -16.5 at 0.08 a unit: 107 frames to reach -8.
  EXPECT_EQ(enteredInvulnerable - enteredFlyIn, 107);
  // The 80-unit timer starts counting in the frame that set it.
  EXPECT_EQ(enteredActive - enteredInvulnerable, 79);
  EXPECT_EQ(blinkFrames, 40);  // white two of every four units
}

TEST_F(ShipControl, UpgradeLossTriesByDifficulty) {
  struct Case {
    int32_t diff;
    int lostLevels;
  };
  for (const Case& c : {Case{DIFF_TRAINING, 2}, Case{DIFF_PILOT, 4}, Case{DIFF_VETERAN, 6}}) {
    difficulty = c.diff;
    startRun(1);
    PlayerObj& s = ship(0);
    // Five levels in each of the five kinds give 25 in all.
    for (int kind = 2; kind <= 6; ++kind)
      for (int i = 0; i < 5; ++i) addUpgradeLevel(s, kind);
    const float mulSum = s.speedMul + s.refireMul + s.powerMul + s.chargeMul + s.armorMul;
    s.hyperEnergy = 400.0f;
    // Set directly, so that no hit changes the ship before the death cycle takes its share.
    s.state = PS_EXPLODING;
    updatePlayerDeaths();
    const int levels = s.speedLevel + s.refireLevel + s.powerLevel + s.chargeLevel + s.armorLevel;
    EXPECT_EQ(levels, 25 - c.lostLevels) << c.diff;
    // Each lost level lowers its multiplier by 0.06, so Pilot's four take 0.24. Comparing sums
    // leaves open which kinds lost the levels.
    EXPECT_NEAR(s.speedMul + s.refireMul + s.powerMul + s.chargeMul + s.armorMul, mulSum - 0.06f * c.lostLevels,
                1e-4f);
    // Only Veteran also costs 100 hyper energy.
    EXPECT_FLOAT_EQ(s.hyperEnergy, c.diff == DIFF_VETERAN ? 300.0f : 400.0f);
  }
}

TEST_F(ShipControl, DeathTakesTheHyperBonusesBack) {
  PlayerObj& s = ship(0);
  const float speed = s.speedMul, armor = s.armorMul;
  // Switches hyper on by hand. The flag and the added bonuses belong together, since death
  // subtracts the bonuses again when the flag is set.
  s.hyperActive = 1;
  s.speedMul += s.hyperSpeedBonus;
  s.refireMul += s.hyperRefireBonus;
  s.powerMul += s.hyperPowerBonus;
  s.armorMul += s.hyperArmorBonus;
  s.hyperEnergy = 500.0f;
  damagePlayer(s, 10.0f, 0.2f, 30.0f);
  // While hyper is active the hit is paid from its energy.
  EXPECT_FLOAT_EQ(s.hyperEnergy, 490.0f);
  s.state = PS_EXPLODING;
  difficulty = DIFF_TRAINING;  // no upgrade levels to lose
  updatePlayerDeaths();
  EXPECT_EQ(s.hyperActive, 0);
  EXPECT_FLOAT_EQ(s.speedMul, speed);
  EXPECT_FLOAT_EQ(s.armorMul, armor);
}

TEST_F(ShipControl, OnlyTheFirstOverlappingEnemyRamsAShip) {
  auto* second = new TestEnemy(ship(0).x, ship(0).y, 5.0f);
  auto* first = new TestEnemy(ship(0).x, ship(0).y, 5.0f);  // newest first in the list
  collideShipsWithEnemies();
  // alive is 2 for an enemy that the collision has destroyed and 1 for one still in play. The
  // first ram makes the ship invulnerable, which shields it from the second enemy at the same
  // spot.
  EXPECT_EQ(first->alive, 2);
  EXPECT_EQ(second->alive, 1);
  EXPECT_EQ(ship(0).state, PS_INVULNERABLE);
  EXPECT_FLOAT_EQ(ship(0).stateTimer, 40.0f);
  EXPECT_FLOAT_EQ(ship(0).knockback, 0.3f);
  EXPECT_EQ(sound(SND_IMPACT_PLAYER_SHIP_1), 1);
}

TEST_F(ShipControl, AnEnemyThatSurvivesRammingStaysAlive) {
  // Off centre but still in contact, so the ship takes the hit while the enemy keeps its state.
  auto* enemy = new TestEnemy(ship(0).x + 1.5f, ship(0).y - 0.7f, 5.0f);
  enemy->survivesRam = 1;
  collideShipsWithEnemies();
  EXPECT_EQ(enemy->alive, 1);
  EXPECT_EQ(ship(0).state, PS_INVULNERABLE);
}

TEST_F(ShipControl, RammingTheBossCostsFifty) {
  BossObj boss;
  boss.state = BS_FIGHTING;
  boss.x = ship(0).x + 1.0f;
  boss.y = ship(0).y;
  enemyMng.boss = &boss;
  // With armor at 1 the ram's damage of 50 comes off undivided. The knockback is also larger than
  // the 0.3 of a common enemy.
  ship(0).armorMul = 1.0f;
  collideShipsWithEnemies();
  EXPECT_FLOAT_EQ(ship(0).health, 50.0f);
  EXPECT_FLOAT_EQ(ship(0).knockback, 0.4f);
}

TEST_F(ShipControl, ClassicShipsAreNeverRammed) {
  gameMode = GM_CLASSIC;
  startRun(1);
  auto* enemy = new TestEnemy(ship(0).x, ship(0).y, 5.0f);
  collideShipsWithEnemies();
  EXPECT_EQ(enemy->alive, 1);
  EXPECT_FLOAT_EQ(ship(0).health, 100.0f);
}

TEST_F(ShipControl, LastLifeOfOnePlayerStartsTheFinalExplosionAndNothingHitsAgain) {
  // 0 lives means that the ship in play is the last one; the fatal hit makes it -1.
  ship(0).lives = 0;
  ship(0).health = 5.0f;
  new TestEnemy(ship(0).x, ship(0).y, 5.0f);
  new TestEnemy(ship(0).x, ship(0).y, 5.0f);
  BossObj boss;
  boss.state = BS_FIGHTING;
  boss.x = ship(0).x;
  boss.y = ship(0).y;
  enemyMng.boss = &boss;
  collideShipsWithEnemies();
  EXPECT_EQ(gameState, GS_GAME_OVER_EXPLOSION);
  // The last ship does not enter its own exploding state. The game state takes over, so it is this
  // that must block further hits from the second enemy, the boss and later shots.
  EXPECT_EQ(ship(0).state, PS_ACTIVE);
  EXPECT_EQ(ship(0).lives, -1);
  EXPECT_EQ(enemyMng.enemies->alive, 2);        // the one that rammed
  EXPECT_EQ(enemyMng.enemies->next->alive, 1);  // no second ram in the same frame
  damagePlayer(ship(0), 200.0f, 0.2f, 30.0f);   // an enemy shot during the explosion
  EXPECT_EQ(ship(0).lives, -1);
}

TEST_F(ShipControl, TwoPlayersShareLives) {
  startRun(2);
  ship(0).lives = 0;
  ship(0).state = PS_EXPLODING;
  framesUntilStateLeaves(PS_EXPLODING);
  // Below 0 the wait ends in PS_OUT instead of a fly-in, and the run goes on because the partner
  // is still in play.
  ship(0).lives = -1;  // as the final hit leaves it
  framesUntilStateLeaves(PS_RESPAWN_WAIT);
  EXPECT_EQ(ship(0).state, PS_OUT);
  EXPECT_EQ(gameState, GS_PLAYING);

  // Fire1 of the ship that is out asks; the partner answers with Fire1 + Fire2.
  keyDown['Z'] = 1;
  updatePlayerShots();
  keyDown['Z'] = 0;
  // The request outlasts the key press, so the partner can answer in a later frame.
  EXPECT_TRUE(ship(0).lifeRequest);
  playerControls[1].fire1 = true;
  updatePlayerShots();
  // Fire1 alone is ordinary shooting and must not give a life away.
  EXPECT_EQ(ship(0).state, PS_OUT);
  playerControls[1].fire2 = true;
  const int32_t partnerLives = ship(1).lives;
  updatePlayerShots();
  EXPECT_EQ(ship(1).lives, partnerLives - 1);
  // The gift lifts -1 to 0, one ship with none in reserve.
  EXPECT_EQ(ship(0).lives, 0);
  EXPECT_EQ(ship(0).state, PS_RESPAWN_WAIT);
  EXPECT_EQ(sound(SND_PICKUP_STIMULUS_2), 1);
  updatePlayerDeaths();
  EXPECT_EQ(ship(0).state, PS_FLY_IN);
  EXPECT_FALSE(ship(0).lifeRequest);
}

TEST_F(ShipControl, PartnerWithoutASpareLifeCannotGiveOne) {
  startRun(2);
  ship(0).state = PS_OUT;
  ship(0).lifeRequest = true;
  // Both buttons are held, but at 0 lives the partner has only the ship it is flying.
  ship(1).lives = 0;
  playerControls[1].fire1 = playerControls[1].fire2 = true;
  checkLifeRequests(playerMng);
  EXPECT_EQ(ship(0).state, PS_OUT);
}

TEST_F(ShipControl, BothPlayersOutEndTheRunAtOnce) {
  startRun(2);
  ship(1).lives = -1;
  ship(1).state = PS_OUT;
  ship(0).lives = -1;
  ship(0).state = PS_RESPAWN_WAIT;
  // Less than one frame's unit, so the next update ends the wait with nobody left to play.
  ship(0).stateTimer = 0.5f;
  updatePlayerDeaths();
  EXPECT_EQ(gameState, GS_GAME_OVER_EXPLOSION);
  // The blast starts at 5 instead of 0, which skips the debris and the bang: the following update
  // goes straight to game over and its music.
  EXPECT_FLOAT_EQ(playerMng.blastSize, 5.0f);
  clearSounds();
  updateGameOverExplosion();
  EXPECT_EQ(gameState, GS_GAME_OVER);
  EXPECT_EQ(ship(0).debris, nullptr);
  EXPECT_EQ(sound(SND_EXPLODE), 0);
  EXPECT_EQ(sound(SND_MUSIC_GAME_OVER_THEME), 1);
}

TEST_F(ShipControl, GameOverExplosionTimeline) {
  for (float setting : {2.0f, 0.5f, 0.0f}) {
    particles = setting;
    // A blast size of 0 makes the next update the opening frame, the one that creates the debris
    // and plays the explosion.
    playerMng.blastSize = 0.0f;
    gameState = GS_GAME_OVER_EXPLOSION;
    clearSounds();
    updateGameOverExplosion();
    EXPECT_FLOAT_EQ(playerMng.blastSize, 0.2f);
    EXPECT_EQ(sound(SND_EXPLODE), 1);
    EXPECT_EQ(sound(SND_BUILD_UP_BLAST_CHARGE), -1);
    int debris = 0, small = 0;
    for (const DebrisNode* d = ship(0).debris; d; d = d->next) {
      ++debris;
      small += d->small;
      // The length of the movement equals the speed factor of the piece, which also decides its
      // size. The bound of 0.395 lies between the steps 0.39 and 0.40, out of reach of rounding.
      const float l = std::sqrt(d->dx * d->dx + d->dy * d->dy + d->dz * d->dz);
      EXPECT_GE(l, 0.0999f);
      EXPECT_LT(l, 1.2f);
      EXPECT_EQ(d->small != 0, l < 0.395f) << l;  // factors 0.1 to 0.39 are small, 0.4 to 1.19 large
    }
    // Settings 2, 0.5 and 0 give 1000, 250 and no pieces.
    EXPECT_EQ(debris, static_cast<int>(setting * 500.0f));
    if (setting < 0.6f) {
      EXPECT_EQ(small, 0);  // low settings make only large pieces
    }

    int frames = 0;
    while (gameState == GS_GAME_OVER_EXPLOSION && frames < 1000) {
      updateGameOverExplosion();
      ++frames;
    }
    // 0.15 / 0.00075 = 200 units until the growth is used up, with a frame of slack for rounding.
    EXPECT_NEAR(frames, 201, 1);  // growth 0.15 falls by 0.00075 a unit
    EXPECT_GT(playerMng.blastSize, 12.5f);
    EXPECT_EQ(ship(0).debris, nullptr);
    EXPECT_EQ(sound(SND_MUSIC_GAME_OVER_THEME), 1);
  }
}

TEST_F(ShipControl, FlyOffLeavesForTheStageClearScreen) {
  startRun(2);
  gameState = GS_FLY_OFF;
  flyOffTimer = 0.0f;
  transitionOut = transitionIn = 0;
  ship(0).rotX = -3.0f;
  ship(1).rotX = 0.5f;
  updateFlyOff();
  EXPECT_FLOAT_EQ(ship(0).rotX, -2.0f);
  // Levelling goes one degree a frame and stops at 0, so 0.5 does not become -0.5.
  EXPECT_FLOAT_EQ(ship(1).rotX, 0.0f);
  int frames = 1;
  bool coveredBefore91 = false;
  while (gameState == GS_FLY_OFF && frames < 500) {
    // Notes a screen cover that starts too early, while the ships should still be seen leaving. It
    // looks before each update, so timer and flag belong to the same frame.
    if (transitionOut == 1 && flyOffTimer <= 91.0f) coveredBefore91 = true;
    updateFlyOff();
    ++frames;
  }
  EXPECT_EQ(frames, 121);
  EXPECT_FALSE(coveredBefore91);
  EXPECT_EQ(transitionOut, 1);
  EXPECT_EQ(transitionIn, 1);
  EXPECT_EQ(gameState, GS_STAGE_CLEAR);
  EXPECT_FLOAT_EQ(flyOffTimer, 0.0f);
  EXPECT_EQ(levelCutsceneRequest, CR_STOP_RESET);
  EXPECT_EQ(ship(1).meshesDirty, 1);
  EXPECT_GT(ship(0).x, -15.0f + 20.0f);  // flown off to the right
}

TEST_F(ShipControl, SkipKeyEndsTheCutsceneAndTellsThePeer) {
  cutsceneSkip = 0;
  keyDown['P'] = 1;
  checkCutsceneSkipKey();
  EXPECT_EQ(cutsceneSkip, 1);
  EXPECT_TRUE(netEvents.empty());
  cutsceneSkip = 0;
  keyDown['P'] = 0;
  netMode = NM_SERVER;
  // The control record's pause button skips as well as the key, and only a network game queues the
  // letter for the peer.
  playerControls[0].pause = true;
  checkCutsceneSkipKey();
  EXPECT_EQ(cutsceneSkip, 1);
  EXPECT_EQ(netEvents, "s");
  netEvents.clear();
}

}  // namespace
