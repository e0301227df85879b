/*
 * Drives the random spawner, random enemy fire and Classic's escape rule one frame at a time, then
 * reads the enemy and bullet lists to see what happened. Tests pass input through globals such as
 * gameMode, level, difficulty and the timers in enemyMng, and the updates write to the same
 * globals. Loops over cases therefore clear the lists and set the timer again before each case.
 * Frequent events are checked as averages over thousands of frames, while single decisions are
 * forced with a chosen seed or a timer that is already due.
 */
#include "world/spawner.h"

#include <cmath>
#include <set>

#include "tests/world/enemy_world.h"

namespace {

class Spawner : public EnemyWorld {
 protected:
  // A seed whose first roll out of 100 is `roll`.
  static unsigned seedForFirstRoll(int roll) {
    // The search has no upper limit, so roll must lie within 0 to 99 or it would not end. It also
    // uses up the first value of the seed it returns, so a caller has to seed again with that
    // result to get the roll.
    for (unsigned seed = 1;; ++seed) {
      seedRandom(seed);
      if (randomValue() % 100 == roll) return seed;
    }
  }
  static bool isA(const GameObj* o) { return dynamic_cast<const EnemyA*>(o) != nullptr; }
  static bool isB(const GameObj* o) { return dynamic_cast<const EnemyB*>(o) != nullptr; }
  static bool isC(const GameObj* o) { return dynamic_cast<const EnemyC*>(o) != nullptr; }
};

struct MinuteCase {
  // The last row has level 8 on Veteran, so s = 10: rand() % 11 averages 5, plus 30 is 35, and at
  // a rate of 3.5 a single comes about every 10 frames.
  int32_t mode, variant, level, difficulty, players;
  // Expected exactly, in both directions: at s = 1 neither kind may appear, at s = 2 only EnemyB
  // joins, and from s = 3 both must turn up within the run.
  bool allowB, allowC;
  float meanGap;  // of single spawns, from the timing rule
};

// s = level + difficulty; the gap is (mean of rand() % (21 - s)) + (40 - s), less 14 on Training, over the rate.
const MinuteCase kMinutes[] = {
    {GM_ENHANCED, 0, 1, DIFF_TRAINING, 1, false, false, 9.5f + 39.0f - 14.0f},
    {GM_MISSION, 0, 2, DIFF_TRAINING, 1, true, false, 9.0f + 38.0f - 14.0f},
    {GM_ENHANCED, 0, 2, DIFF_PILOT, 1, true, true, 8.5f + 37.0f},
    {GM_ENHANCED, 1, 3, DIFF_PILOT, 1, true, true, (8.0f + 36.0f) / 2.5f},
    {GM_ENHANCED, 0, 5, DIFF_VETERAN, 2, true, true, (6.5f + 33.0f) / 1.5f},
    {GM_ENHANCED, 1, 8, DIFF_VETERAN, 2, true, true, (5.0f + 30.0f) / 3.5f},
};

TEST_F(Spawner, AMinuteOfRandomSpawnsByLevelDifficultyAndPlayers) {
  for (const MinuteCase& c : kMinutes) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " variant " << c.variant << " level " << c.level
                                    << " difficulty " << c.difficulty << " players " << c.players);
    clearEnemyLists(enemyMng);
    // The same seed for each row keeps the averages repeatable from run to run.
    seedRandom(99);
    gameMode = c.mode;
    modeVariant = c.variant;
    level = c.level;
    difficulty = c.difficulty;
    if (c.players == 2) twoPlayers();
    enemyMng.spawnTimer = 0.0f;
    // A lastSingle of -1 means there is no earlier single to measure from, so the next one opens a
    // gap without closing one.
    int singles = 0, squads = 0, gaps = 0, lastSingle = -1;
    float gapSum = 0.0f;
    for (int frame = 0; frame < 3600; ++frame) {
      const int before = countList(enemyMng.enemies);
      // Read before the update, because the call that sends the last squad member also brings the
      // count down to 0 and would make that member look like a single.
      const int squadBefore = enemyMng.squadCount;
      updateEnemySpawner();
      const int added = countList(enemyMng.enemies) - before;
      ASSERT_LE(added, 3);
      // A gap that spans a squad would include the squad's own waits, so the mark is dropped both
      // when a squad starts and while it runs.
      if (enemyMng.squadCount > squadBefore) ++squads, lastSingle = -1;
      if (squadBefore > 0) lastSingle = -1;
      // Counts frames with a spawn, not enemies: an EnemyC pair arriving in one call is one
      // single.
      if (added > 0 && squadBefore == 0) {
        ++singles;
        if (lastSingle >= 0) gapSum += static_cast<float>(frame - lastSingle), ++gaps;
        lastSingle = frame;
      }
    }
    // Without enough gaps the mean below would be noise, or a division by zero.
    ASSERT_GT(gaps, 10);
    EXPECT_NEAR(gapSum / static_cast<float>(gaps), c.meanGap, c.meanGap * 0.15f);
    // In the first row 3600 / 34.5 is about 104 singles, so 41 to 125 pass. The lower limit is
    // loose because time spent on squads yields no singles.
    EXPECT_GE(singles, static_cast<int>(3600.0f / c.meanGap * 0.4f));
    EXPECT_LE(singles, static_cast<int>(3600.0f / c.meanGap * 1.2f));
    bool sawB = false, sawC = false;
    // Only the spawner runs in this test, so everything it sent is still in the list at its
    // starting place.
    for (const GameObj* o = enemyMng.enemies; o; o = o->next) {
      ASSERT_TRUE(isA(o) || isB(o) || isC(o));
      sawB |= isB(o);
      sawC |= isC(o);
      const auto* e = static_cast<const EnemyObj*>(o);
      EXPECT_EQ(e->x, 16.0f);
      EXPECT_GE(e->y, -6.0f);  // an EnemyC pair reaches 1 - 6.99
      EXPECT_LT(e->y, 7.0f);
    }
    EXPECT_EQ(sawB, c.allowB);
    EXPECT_EQ(sawC, c.allowC);
    // One-player rows don't set the count themselves, so a two-player row must not leave 2 behind
    // for the next row or test.
    playerCount = 1;
  }
}

// What a high roll brings depends on s = level + difficulty. A roll of 98 gives EnemyA at s = 3
// but EnemyB at s = 5; 99 gives EnemyA at 4, EnemyB at 6 and EnemyC at 7.
TEST_F(Spawner, TheRollChoosesTheSquad) {
  struct Case {
    int roll;
    int32_t level, difficulty;
    int32_t kind, members;
    float wait;
  };
  const Case cases[] = {
      {97, 8, DIFF_VETERAN, SQ_ENEMY_A, 25, 5.0f}, {98, 2, DIFF_PILOT, SQ_ENEMY_A, 25, 5.0f},
      {98, 4, DIFF_PILOT, SQ_ENEMY_B, 15, 60.0f},  {99, 5, DIFF_PILOT, SQ_ENEMY_B, 15, 60.0f},
      {99, 6, DIFF_PILOT, SQ_ENEMY_C, 8, 45.0f},   {99, 3, DIFF_PILOT, SQ_ENEMY_A, 25, 5.0f},
  };
  for (const Case& c : cases) {
    clearEnemyLists(enemyMng);
    level = c.level;
    difficulty = c.difficulty;
    // The search has already drawn from the generator, so seeding again puts the wanted roll first
    // in line for the spawner.
    seedRandom(seedForFirstRoll(c.roll));
    enemyMng.spawnTimer = 0.0f;
    updateEnemySpawner();
    EXPECT_EQ(enemyMng.squadKind, c.kind) << c.roll << " s " << c.level + c.difficulty;
    EXPECT_EQ(enemyMng.squadCount, c.members) << c.roll << " s " << c.level + c.difficulty;
    // The timer started at 0 and this call also takes its step of 1, so a wait of 60 reads 59.
    EXPECT_FLOAT_EQ(enemyMng.spawnTimer, c.wait - 1.0f);
    EXPECT_EQ(enemyMng.enemies, nullptr);  // the first member comes at the next due time
  }
}

// Starts in the middle of the process, with the squad already chosen. The 25 members leave 24 gaps
// of 10 frames, hence 240 from first to last.
TEST_F(Spawner, ASquadSendsItsMembersThenRests) {
  enemyMng.squadKind = SQ_ENEMY_A;
  enemyMng.squadCount = 25;
  enemyMng.spawnTimer = 1.0f;
  std::set<int> spawnFrames;
  // Stops on the frame that sends the last member, so the timer read afterwards is the rest just
  // set. The limit of 400 ends the loop if the squad stalls.
  for (int frame = 0; frame < 400 && (enemyMng.squadCount > 0 || spawnFrames.empty()); ++frame) {
    const int before = countList(enemyMng.enemies);
    updateEnemySpawner();
    if (countList(enemyMng.enemies) > before) spawnFrames.insert(frame);
  }
  // As many distinct frames as members, so no two came together.
  ASSERT_EQ(spawnFrames.size(), 25u);
  EXPECT_EQ(*spawnFrames.rbegin() - *spawnFrames.begin(), 240);  // one every 10 frame units
  EXPECT_FLOAT_EQ(enemyMng.spawnTimer, 60.0f);  // a rest after the last
  for (const GameObj* o = enemyMng.enemies; o; o = o->next) {
    const auto* a = dynamic_cast<const EnemyA*>(o);
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->health, 0.5f);  // the fast kind: variant 1 at twice the speed
    // Comes to 0.112 * 2 = 0.224.
    EXPECT_FLOAT_EQ(a->speed, (2 * 0.008f + 0.096f) * 2.0f);
  }
}

TEST_F(Spawner, BlitzWithTwoPlayersDrainsTheTimerThreeAndAHalfTimesAsFast) {
  gameMode = GM_ENHANCED;
  modeVariant = 1;
  twoPlayers();
  enemyMng.spawnTimer = 100.0f;
  enemyMng.dt = 2.0f;
  updateEnemySpawner();
  // One step of 2 at a rate of 3.5 takes 7 off the 100.
  EXPECT_FLOAT_EQ(enemyMng.spawnTimer, 93.0f);
}

TEST_F(Spawner, ClassicFillsTheOneFreeLaneAndWaitsWhenAllTwelveAreTaken) {
  gameMode = GM_CLASSIC;
  // Tries lanes 0, 5 and 10, which are y = -5, 0 and 5; the twelve lanes cover -5 to 6.
  for (int freeLane = 0; freeLane < 12; freeLane += 5) {
    clearEnemyLists(enemyMng);
    for (int lane = 0; lane < 12; ++lane)
      if (lane != freeLane) new EnemyA(1, enemyMng.enemies, false, static_cast<float>(lane - 5), 0.1f, 0.0f, enemyMng.modelMeshes, 0);
    enemyMng.spawnTimer = 0.0f;
    updateEnemySpawner();
    ASSERT_EQ(countList(enemyMng.enemies), 12);
    // The newest enemy is at the head of the list, so this reads the one just spawned and not one
    // of the eleven placed above.
    EXPECT_EQ(enemyMng.enemies->y, static_cast<float>(freeLane - 5));
    EXPECT_GT(enemyMng.spawnTimer, 0.0f);
    enemyMng.spawnTimer = 0.0f;
    updateEnemySpawner();
    EXPECT_EQ(countList(enemyMng.enemies), 12);
    EXPECT_LE(enemyMng.spawnTimer, 0.0f);  // still due: the next comes as soon as one leaves
  }
}

TEST_F(Spawner, AClassicMinuteKeepsItsLanesAndCostsLivesForEscapes) {
  gameMode = GM_CLASSIC;
  difficulty = DIFF_VETERAN;
  level = 8;
  // Enough lives that the many escapes of this run don't end it in a game over.
  ships[0].lives = 1000;
  int most = 0;
  for (int frame = 0; frame < 3600; ++frame) {
    updateEnemies();
    // Built afresh each frame, since a lane may be used again once its enemy is gone; insert
    // reports false for a lane already seen.
    std::set<float> lanes;
    for (const GameObj* o = enemyMng.enemies; o; o = o->next) {
      const auto* a = dynamic_cast<const EnemyA*>(o);
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(a->y, std::floor(a->y));
      EXPECT_TRUE(lanes.insert(a->y).second) << "two enemies on one lane";
    }
    most = std::max(most, countList(enemyMng.enemies));
  }
  EXPECT_LE(most, 12);
  EXPECT_GT(most, 3);
  EXPECT_LT(ships[0].lives, 1000 - 20);
  EXPECT_EQ(enemyMng.bullets, nullptr);  // no enemy fires in Classic
}

// Variant 0 pays with a life and the game ends when lives drop below 0, so 0 lives become -1 and
// it is over. Variant 1 pays 200 points, so 500 leaves 300, while 150 stops at 0 and ends the
// game.
TEST_F(Spawner, TheEscapeRuleOfClassicAAndB) {
  struct Case {
    int32_t variant;
    int32_t lives;
    float score;
    // False in the rows where nothing was left to lose before the escape: the enemy still goes and
    // the game is over, but no impact sound is requested.
    bool effects;
    int32_t livesAfter;
    float scoreAfter;
    bool gameOver;
  };
  const Case cases[] = {
      {0, 2, 0.0f, true, 1, 0.0f, false},     {0, 0, 0.0f, true, -1, 0.0f, true},
      {0, -1, 0.0f, false, -2, 0.0f, true},   {1, 3, 500.0f, true, 3, 300.0f, false},
      {1, 3, 150.0f, true, 3, 0.0f, true},    {1, 3, 0.0f, false, 3, 0.0f, true},
  };
  gameMode = GM_CLASSIC;
  for (const Case& c : cases) {
    clearEnemyLists(enemyMng);
    // Sound requests outlast a case, so an old one would satisfy the check for this one.
    clearSounds();
    modeVariant = c.variant;
    // An earlier row may have left the game over state behind.
    gameState = GS_PLAYING;
    ships[0].lives = c.lives;
    ships[0].score = c.score;
    auto* a = new EnemyA(1, enemyMng.enemies, false, 2.0f, 0.0f, 0.0f, enemyMng.modelMeshes, 0);
    a->x = -15.1f;
    checkEscapedEnemies();
    EXPECT_EQ(a->alive, 0);
    EXPECT_EQ(soundRequested(SND_IMPACT_PLAYER_SHIP_1), c.effects) << c.variant << " " << c.lives << " " << c.score;
    EXPECT_EQ(ships[0].lives, c.livesAfter);
    EXPECT_FLOAT_EQ(ships[0].score, c.scoreAfter);
    EXPECT_EQ(gameState == GS_GAME_OVER_EXPLOSION, c.gameOver);
  }
  // Only enemies past -15 escape, and only in Classic.
  clearEnemyLists(enemyMng);
  gameState = GS_PLAYING;
  auto* inside = new EnemyA(1, enemyMng.enemies, false, 2.0f, 0.0f, 0.0f, enemyMng.modelMeshes, 0);
  inside->x = -14.9f;
  checkEscapedEnemies();
  EXPECT_EQ(inside->alive, 1);
  gameMode = GM_ENHANCED;
  inside->x = -15.5f;
  checkEscapedEnemies();
  EXPECT_EQ(inside->alive, 1);
}

// Both enemies could be the shooter. The shot's position, half a unit left of EnemyA at 10, shows
// which one it was, since EnemyB stands at 12.
TEST_F(Spawner, RandomFireComesFromEnemyAWellInsideTheScreen) {
  auto* a = new EnemyA(2, enemyMng.enemies, false, -2.0f, 0.0f, 0.0f, enemyMng.modelMeshes, 0);
  a->x = 10.0f;
  auto* b = new EnemyB(2, enemyMng.enemies, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, enemyMng.modelMeshes, 0);
  b->x = 12.0f;
  // Less than one step, so the first update is due to fire.
  enemyMng.fireTimer = 0.5f;
  updateEnemyFire();
  ASSERT_EQ(countList(enemyMng.bullets), 1);
  const auto* shot = static_cast<const EnemyProjectile*>(enemyMng.bullets);
  EXPECT_FLOAT_EQ(shot->x, 9.5f - 0.25f);  // fired at x - 0.5, then one step at 0.25 on Pilot
  EXPECT_FLOAT_EQ(shot->damage, 10.0f);
  EXPECT_FLOAT_EQ(shot->lifetime, 999.0f);
  EXPECT_GT(enemyMng.fireTimer, 0.0f);

  // EnemyB is still at 12 during these updates, so the empty list also shows that it doesn't take
  // over the firing.
  a->x = 4.0f;  // too far left to fire
  clearObjList(enemyMng.bullets, enemyMng.bullets);
  for (int i = 0; i < 200; ++i) {
    updateEnemyFire();
    ASSERT_EQ(enemyMng.bullets, nullptr);
  }
}

TEST_F(Spawner, VeteranFiresMoreHomingShotsThanTraining) {
  for (int32_t d : {DIFF_TRAINING, DIFF_VETERAN}) {
    clearEnemyLists(enemyMng);
    difficulty = d;
    ships[0].state = PS_OUT;
    auto* a = new EnemyA(2, enemyMng.enemies, false, 3.0f, 0.0f, 0.0f, enemyMng.modelMeshes, 0);
    a->x = 10.0f;
    int homing = 0, total = 0;
    float slopes = 0.0f;
    for (int i = 0; i < 20000; ++i) {
      updateEnemyFire();
      for (const GameObj* o = enemyMng.bullets; o; o = o->next) {
        const auto* s = static_cast<const EnemyProjectile*>(o);
        // The lifetime still has its starting value only on the frame of firing, so each shot is
        // counted once however long it stays in the list.
        if (s->lifetime != 999.0f) continue;  // fired this frame
        ++total;
        if (s->isHoming()) {
          ++homing;
        } else {
          EXPECT_LE(s->velocityY, 0.0600001f);
          EXPECT_GE(s->velocityY, -0.1050001f);
          slopes += s->velocityY;
        }
      }
    }
    ASSERT_GT(total, 300);
    EXPECT_LT(slopes, 0.0f);  // from above the middle they mostly slope downwards
    // The accepted shares are 1 to 9 percent for Training and 16 to 24 for Veteran, so the two
    // can't pass for each other.
    EXPECT_NEAR(static_cast<float>(homing) / total, d == DIFF_TRAINING ? 0.05f : 0.2f, 0.04f);
  }
}

// EnemyA stands where it could fire and the timer is due, so only the boss holds the shot back.
// The placed shot still covers 10 * 0.2 = 2 units, from 5 to 3, and the fire timer stands still.
TEST_F(Spawner, WithABossNoShotIsFiredButShotsInFlightMoveOn) {
  auto* a = new EnemyA(2, enemyMng.enemies, false, 0.0f, 0.0f, 0.0f, enemyMng.modelMeshes, 0);
  a->x = 10.0f;
  auto* shot = new EnemyProjectile(enemyMng.bullets, 5.0f, 0.0f, 0.0f, 0.2f, 0.0f, 0.0f, 0, 0, 0, 0, 1, 0, 100, 10,
                                   ships, 0);
  enemyMng.boss->state = BS_FIGHTING;
  enemyMng.fireTimer = 0.0f;
  for (int i = 0; i < 10; ++i) updateEnemyFire();
  EXPECT_EQ(countList(enemyMng.bullets), 1);
  EXPECT_FLOAT_EQ(shot->x, 3.0f);
  EXPECT_FLOAT_EQ(enemyMng.fireTimer, 0.0f);
}

TEST_F(Spawner, TheManagerRunsTheSpawnerOnlyWhereItShould) {
  struct Case {
    int32_t mode, state;
    uint8_t script;
    // A squad under way is the exception to the level script: with members left the spawner keeps
    // sending them.
    int32_t squad, boss;
    bool runs;
  };
  const Case cases[] = {
      {GM_ENHANCED, GS_PLAYING, 0, 0, BS_NONE, true},   {GM_ENHANCED, GS_STAGE_INTRO, 0, 0, BS_NONE, false},
      {GM_ENHANCED, GS_PAUSED, 0, 0, BS_NONE, false},   {GM_MISSION, GS_PLAYING, 1, 0, BS_NONE, false},
      {GM_MISSION, GS_PLAYING, 1, 3, BS_NONE, true},    {GM_MISSION, GS_PLAYING, 0, 0, BS_NONE, true},
      {GM_MISSION, GS_PLAYING, 0, 0, BS_FIGHTING, false}, {GM_ENHANCED, GS_ATTRACT, 0, 0, BS_NONE, true},
  };
  for (const Case& c : cases) {
    clearEnemyLists(enemyMng);
    gameMode = c.mode;
    gameState = c.state;
    levelScriptActive = c.script;
    enemyMng.squadCount = c.squad;
    enemyMng.squadKind = SQ_ENEMY_A;
    enemyMng.boss->state = c.boss;
    // Due this frame: the random spawner sends an enemy or starts a squad. The
    // level script shares the timer, so the timer alone cannot tell them apart.
    enemyMng.spawnTimer = 0.5f;
    updateEnemies();
    // Either sign will do, because a due spawner may only start a squad, which changes the count
    // but adds no enemy yet.
    const bool ran = enemyMng.enemies != nullptr || enemyMng.squadCount != c.squad;
    EXPECT_EQ(ran, c.runs) << c.mode << " " << c.state << " " << int(c.script);
  }
  // Globals shared with the other tests, put back so that a script or kills don't leak into them.
  levelScriptActive = 0;
  killCount = 0;
}

}  // namespace
