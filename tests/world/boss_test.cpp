// The boss from its request to its death: health and looks, the entry, the
// looping scripts, firing by difficulty and depth, files that end early or
// hold no time, and the death sequence; then the game's own four bosses: each
// enters, loops its scripts on screen, fires harder on the harder
// difficulties, and lasts a real fight.
#include "world/boss.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/random.h"
#include "frontend/transition.h"
#include "platform/frame_clock.h"
#include "tests/world/player_fixture.h"

namespace {

// Gives each test an empty Levels/Bosses in a temporary directory. A test writes just the script
// files it needs, and a file left unwritten is the case of a boss without that script.
class BossFight : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    home = std::filesystem::current_path();
    // Named after the test, so tests running side by side do not share files. Whatever an
    // interrupted run left there is removed first.
    dir = std::filesystem::temp_directory_path() /
          ("nx2_boss_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Levels" / "Bosses");
    std::filesystem::current_path(dir);
    gameMode = GM_MISSION;
    level = 2;
    frameDelta = 1.0f;
    enemyMng.dt = 1.0f;
    enemyMng.boss = &boss;
    enemyMng.players = playerMng.players;
    enemyTargets = playerMng.players;
    enemyBulletList = &enemyMng.bullets;
    // Makes mesh numbers readable in the checks: 102 is slot 2, and 0 can only mean that no mesh
    // was found.
    for (int i = 0; i < kEnemyModelSlots; ++i) enemyMng.modelMeshes[i] = 100 + i;
    transitionIn = 0;
    transitionInKind = 0;
  }
  void TearDown() override {
    boss.reset();
    // Leave the directory before deleting it, as some systems refuse to remove the current one.
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir);
    std::fill(enemyMng.modelMeshes, enemyMng.modelMeshes + kEnemyModelSlots, 0);
    enemyTargets = nullptr;
    enemyBulletList = nullptr;
    transitionIn = 0;
    transitionInKind = 0;
    PlayerTest::TearDown();
  }

  // The stream is a temporary that closes at the end of the statement, so the file is complete on
  // return. An older file of the same name is replaced.
  static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  // Boss 1's file of this extension (".int", ".mvm", ".fir", ...).
  static void bossFile(const char* extension, const std::string& text) {
    write(std::string("Levels/Bosses/boss1") + extension, text);
  }
  // Only asks for the boss; the next updateBoss builds it from level, difficulty and files, so
  // these must be set by then.
  void request() { boss.state = BS_REQUESTED; }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      // In this order a kill is found and its death sequence begun within one step, so BS_KILLED
      // never shows after step().
      updateBoss();
      updateBossDeath();
    }
  }
  // Requests the boss and brings it to where its loops begin, without the slide.
  void spawnAtFightingPosition() {
    request();
    step();
    // The slide-in ends at x 8, so moving the boss there saves about 100 updates.
    boss.x = 8.0f;
    step();
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(boss.state, BS_FIGHTING);
  }

  std::filesystem::path home, dir;
  BossObj boss;
};

// A firing record: delay, digit set, straight ahead, the rest plain.
std::string fireRecord(float delay, int digitSet) {
  std::ostringstream s;
  // A record is 16 numbers. The newline puts each joined record on its own line, which the line
  // numbers in the error notes depend on.
  s << delay << " " << digitSet << " 0 0 1 0 0 0 1 1 300 1 0 0 10 1\n";
  return s.str();
}

TEST_F(BossFight, HealthAndLooksByBossDifficultyPlayersAndDefinitions) {
  struct Case {
    int32_t level, difficulty, players;
    const char* definitions;  // null: no file
    float health, size;
    int32_t mesh, skin;
  };
  // A definition holds boss number, health, size, mesh slot and skin, and the boss number is half
  // the level. A second player adds half the health: 80 becomes 120, and the table's 40 becomes
  // 60. Of two good records for one boss the later wins, and a dropped one leaves the earlier
  // record or the table in force.
  const Case cases[] = {
      {2, DIFF_TRAINING, 1, nullptr, 25.0f, 1.0f, 102, 2},
      {4, DIFF_PILOT, 2, nullptr, 60.0f, 1.0f, 103, 5},
      {8, DIFF_VETERAN, 1, nullptr, 60.0f, 1.0f, 105, 4},
      {4, DIFF_PILOT, 1, "2 80 1.5 7 13", 80.0f, 1.5f, 107, 13},
      {4, DIFF_PILOT, 2, "1 99 2 1 1\n2 80 1.5 7 13\n3 70 1 1 1\n", 120.0f, 1.5f, 107, 13},
      {4, DIFF_PILOT, 1, "2 80 1.5 7 13 2 90 2 6 12", 90.0f, 2.0f, 106, 12},
      {4, DIFF_PILOT, 1, "2 80 1.5 7 13 2 90 2", 80.0f, 1.5f, 107, 13},   // cut short: dropped whole
      {4, DIFF_PILOT, 1, "2 80 1.5 7 13 2 90 x 6 12", 80.0f, 1.5f, 107, 13},
      {4, DIFF_PILOT, 1, "2 0 1.5 7 13 2 -5 1 1 1", 40.0f, 1.0f, 103, 5},  // no health: dropped
      {6, DIFF_TRAINING, 1, "3 80 1.5 25 13", 80.0f, 1.5f, 0, 13},         // no such mesh
  };
  // A note is printed once and then remembered, so an earlier test could otherwise have used up
  // the ones expected here.
  forgetSaidScriptNotes();
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    // Rows without definitions must not find the file of the row before.
    std::filesystem::remove("Levels/bossdefs.dat");
    if (c.definitions) write("Levels/bossdefs.dat", c.definitions);
    level = c.level;
    difficulty = c.difficulty;
    startRun(c.players);
    request();
    step();
    EXPECT_FLOAT_EQ(boss.health, c.health) << c.level << " " << (c.definitions ? c.definitions : "");
    EXPECT_FLOAT_EQ(boss.maxHealth, c.health);
    EXPECT_FLOAT_EQ(boss.size, c.size);
    EXPECT_EQ(boss.model, c.mesh);
    EXPECT_EQ(boss.skin, c.skin);
    EXPECT_EQ(boss.state, BS_ENTERING);
    boss.reset();
  }
  // What was dropped is said, once for the two records cut short alike.
  const std::string said = testing::internal::GetCapturedStderr();
  for (const char* line : {":1: record 2 is cut short or holds text: it is dropped\n",
                           ":1: record 1 has no health or no size: it is dropped\n",
                           ":1: record 2 has no health or no size: it is dropped\n"}) {
    const std::string whole = std::string("nyxarion2: Levels/bossdefs.dat") + line;
    EXPECT_NE(said.find(whole), std::string::npos) << whole;
    // First and last find agree only when the text occurs exactly once.
    EXPECT_EQ(said.find(whole), said.rfind(whole)) << whole;
  }
  forgetSaidScriptNotes();
}

TEST_F(BossFight, WithoutAnIntroItSlidesInBeforeItMovesOrFires) {
  // Two legs of 60 units, to (6, 4) and back to (8, 1), where the slide-in ends.
  bossFile(".mvm", "60 6 4 0 0 0 0 60 8 1 0 0 0 0");
  bossFile(".fir", fireRecord(10.0f, 123));
  request();
  step();
  EXPECT_EQ(boss.state, BS_ENTERING);
  EXPECT_FLOAT_EQ(boss.x, 16.0f - 0.08f);
  int frames = 1;
  while (boss.state == BS_ENTERING && frames < 1000) {
    EXPECT_EQ(enemyMng.bullets, nullptr) << "no fire while it slides in";
    EXPECT_FLOAT_EQ(boss.y, 1.0f);
    step();
    ++frames;
  }
  // From 16 to 8 at 0.08 an update.
  EXPECT_NEAR(frames, 100, 1);
  EXPECT_EQ(boss.moveTrack.active, 1);
  step(30);
  // Halfway through the first leg: x from 8 to 6 is at 7, and y from 1 to 4 is at 2.5. At one shot
  // per 10 units, 30 updates give three bullets.
  EXPECT_NEAR(boss.x, 7.0f, 1e-3f);
  EXPECT_NEAR(boss.y, 2.5f, 1e-3f);
  EXPECT_EQ(countList(enemyMng.bullets), 3);
}

TEST_F(BossFight, WithAnIntroItMovesAtOnceAndFiresOnlyAfterIt) {
  // The intro takes 40 + 40 units, as long as the single turn in the .iro file. Its first leg
  // covers 16 to 12, which is 0.1 an update.
  bossFile(".int", "40 12 5 0 0 0 0 40 9 1 0 2 2 0");
  bossFile(".iro", "80 30 0 0 0 0 0");
  bossFile(".mvm", "100 5 1 0 0 0 0");
  bossFile(".fir", fireRecord(10.0f, 123));
  request();
  step();
  EXPECT_EQ(boss.state, BS_FIGHTING) << "an intro script puts it in the fight at once";
  EXPECT_EQ(boss.introRunning, 1);
  EXPECT_FLOAT_EQ(boss.x, 16.0f - 0.1f);
  step(79);
  EXPECT_EQ(enemyMng.bullets, nullptr);
  EXPECT_NEAR(boss.x, 9.0f, 1e-3f);
  EXPECT_NEAR(boss.rotX, 30.0f, 1e-3f);
  // Update 81 is the first of the loop: from 9 towards 5 in 100 units is 0.04 an update.
  step();
  EXPECT_EQ(boss.introRunning, 0);
  EXPECT_NEAR(boss.x, 9.0f - 0.04f, 1e-3f) << "the loop carries on from where the intro ended";
  EXPECT_EQ(countList(enemyMng.bullets), 1);
}

TEST_F(BossFight, WithoutAMovementScriptItBobsInPlace) {
  spawnAtFightingPosition();
  // Both start outside the range of motion, so the first sample replaces them.
  float low = 100.0f, high = -100.0f;
  for (int i = 0; i < 400; ++i) {
    step();
    low = std::min(low, boss.y);
    high = std::max(high, boss.y);
    EXPECT_FLOAT_EQ(boss.x, 8.0f);
  }
  // The bob swings 6 units either way around the entry height of 1.
  EXPECT_NEAR(low, -5.0f, 0.01f);
  EXPECT_NEAR(high, 7.0f, 0.01f);
}

TEST_F(BossFight, TheFiringScriptFollowsTheDifficultyAndThePlayPlane) {
  // The digits name the difficulties that fire a record, 1 for Training up to 3 for Veteran. Each
  // difficulty here matches two of the three records, so ten passes give 20 shots.
  bossFile(".fir", fireRecord(10.0f, 1) + fireRecord(10.0f, 23) + fireRecord(10.0f, 123));
  struct Case {
    int32_t difficulty;
    float z;
    int shots;
  };
  // 300 frames: ten passes over three records of 10.
  const Case cases[] = {{DIFF_TRAINING, 0.0f, 20}, {DIFF_PILOT, 0.0f, 20}, {DIFF_VETERAN, 0.5f, 20},
                        {DIFF_PILOT, 3.0f, 0},     {DIFF_PILOT, -1.0f, 0}};
  for (const Case& c : cases) {
    std::ostringstream still;
    // The first record takes no time and puts the boss at depth z at once; the second holds it
    // there for 1000 units, longer than the count runs. Depth 0.5 still fires, while 3 and -1 do
    // not.
    still << "0 8 1 " << c.z << " 0 0 0 1000 8 1 " << c.z << " 0 0 0";
    bossFile(".mvm", still.str());
    difficulty = c.difficulty;
    clearObjList(enemyMng.bullets, enemyMng.bullets);
    spawnAtFightingPosition();
    int shots = 0;
    for (int i = 0; i < 300; ++i) {
      step();
      shots += countList(enemyMng.bullets);
      clearObjList(enemyMng.bullets, enemyMng.bullets);
    }
    EXPECT_EQ(shots, c.shots) << "difficulty " << c.difficulty << " z " << c.z;
    boss.reset();
  }
}

TEST_F(BossFight, WithoutAFiringScriptItFiresSingleAndTwinShotsOnTimers) {
  spawnAtFightingPosition();
  int singles = 0, twins = 0;
  for (int i = 0; i < 600; ++i) {
    step();
    for (GameObj* s = enemyMng.bullets; s; s = s->next) {
      // Bullets are looked at in the update that made them, while they still show where they
      // started: level with the boss for a single, 1.5 above and below it for a pair.
      if (std::fabs(s->y - boss.y) < 0.01f)
        ++singles;
      else if (std::fabs(std::fabs(s->y - boss.y) - 1.5f) < 0.01f)
        ++twins;
    }
    clearObjList(enemyMng.bullets, enemyMng.bullets);
  }
  // Level 2 on Pilot: every 10 to 29 frame units, and every 20 to 39 a pair.
  EXPECT_GE(singles, 20);
  // The limits follow from the timers: 600 / 29 gives at least 20 singles and 600 / 10 at most 60,
  // plus one for the start. Pairs likewise run from 600 / 39 to 600 / 20 plus one.
  EXPECT_LE(singles, 61);
  EXPECT_EQ(twins % 2, 0);
  EXPECT_GE(twins / 2, 15);
  EXPECT_LE(twins / 2, 31);
}

TEST_F(BossFight, ALoopFileThatHoldsNoTimeEndsWithinOneUpdate) {
  // Empty, not a number, cut short, zero time, and negative time followed by zero. A loop over any
  // of these would rewind without using up the update, so the track has to switch itself off.
  const char* const motion[] = {"", "text", "5 1 2", "0 8 1 0 0 0 0", "-1 8 1 0 0 0 0 0 8 2 0 0 0 0\n"};
  for (const char* extension : {".mvm", ".rot"}) {
    for (const char* text : motion) {
      // Both tracks get a good script first, then the one under test is overwritten, so the other
      // cannot be the cause of a failure.
      bossFile(".mvm", "100 8 3 0 0 0 0");
      bossFile(".rot", "100 0 0 40 0 0 0");
      bossFile(extension, text);
      spawnAtFightingPosition();
      step();
      const MotionTrack& track = std::string(extension) == ".mvm" ? boss.moveTrack : boss.rotateTrack;
      EXPECT_EQ(track.active, 0) << extension << " \"" << text << "\"";
      step(10);
      EXPECT_EQ(boss.state, BS_FIGHTING);
      boss.reset();
    }
  }
  const std::string zeroDelay = fireRecord(0.0f, 123);
  // A pass over these two adds up to -3 units, so a positive delay in the file is not enough to
  // keep it going.
  const std::string negative = fireRecord(-5.0f, 123) + fireRecord(2.0f, 123);
  const std::string fire[] = {"", "text", "10 123 0 0", zeroDelay, negative, zeroDelay + "12 123 0"};
  forgetSaidScriptNotes();
  testing::internal::CaptureStderr();
  for (const std::string& text : fire) {
    bossFile(".fir", text);
    clearObjList(enemyMng.bullets, enemyMng.bullets);
    spawnAtFightingPosition();
    step(20);
    EXPECT_FALSE(boss.fireScript.is_open()) << "\"" << text << "\"";
    // The longest of these files has two whole records, hence four bullets for two passes.
    EXPECT_LE(countList(enemyMng.bullets), 4) << "at most two passes over the file, once";
    boss.reset();
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("nyxarion2: Levels/Bosses/boss1.fir:1: \"text\" is not a number (delay of record 1); the record "
                      "is dropped and the rest of the file is not read\n"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("nyxarion2: Levels/Bosses/boss1.fir:2: record 2 is cut short by the end of the file (3 of 16 "
                      "numbers); it is dropped\n"),
            std::string::npos)
      << said;
  forgetSaidScriptNotes();
}

TEST_F(BossFight, FromTheKillThroughTheDeathSequenceToDead) {
  startRun(2);
  bossFile(".fir", fireRecord(10.0f, 123));
  spawnAtFightingPosition();
  // Long enough for the script to have fired, so the kill has bullets to clear away; the enemy
  // below is there for the same purpose.
  step(25);
  ASSERT_NE(enemyMng.bullets, nullptr);
  new TestEnemy(3.0f, 1.0f, 5.0f);
  const float score0 = ship(0).score, score1 = ship(1).score;
  boss.health = -0.5f;  // as a beam leaves it
  // The two halves of step() are called apart, because BS_KILLED lasts only from one to the other.
  updateBoss();
  EXPECT_EQ(boss.state, BS_KILLED);
  EXPECT_EQ(enemyMng.enemies, nullptr);
  EXPECT_EQ(enemyMng.bullets, nullptr);
  EXPECT_FLOAT_EQ(ship(0).score, score0 + 100.0f);
  EXPECT_FLOAT_EQ(ship(1).score, score1 + 100.0f);
  updateBossDeath();
  EXPECT_EQ(boss.state, BS_DYING);
  const float startX = boss.x;
  // Starts at 1 for the updateBossDeath call above, so 121 means 120 further steps, and the drift
  // below uses the same 120.
  int frames = 1, explosionFrames = 0;
  for (; boss.state == BS_DYING && frames < 500; ++frames) {
    // Cleared every frame, so a frame counts only if it started an explosion itself.
    clearSounds();
    step();
    explosionFrames += sound(SND_SYNTH_EXPLOSION) == 1 ? 1 : 0;
  }
  EXPECT_EQ(frames, 121);
  EXPECT_EQ(boss.state, BS_FINAL_EXPLOSION);
  EXPECT_GE(explosionFrames, 20) << "a steady run of explosions over the hull";
  EXPECT_NEAR(boss.x, startX - 0.012f * 120.0f, 1e-3f);
  EXPECT_EQ(enemyMng.bullets, nullptr) << "a dying boss fires nothing";
  // Sound and shake start from nothing here, so what is found after the step belongs to the final
  // explosion.
  clearSounds();
  shakeTimer = 0.0f;
  step();
  EXPECT_EQ(boss.state, BS_DEAD);
  EXPECT_EQ(sound(SND_SYNTH_EXPLOSION), 1);
  EXPECT_FLOAT_EQ(shakeTimer, 1.0f);
  EXPECT_NE(transitionIn, 0);
  EXPECT_EQ(transitionInKind, TIK_FLASH);
  EXPECT_FLOAT_EQ(transitionInTime, 15.0f);
  step(50);
  EXPECT_EQ(boss.state, BS_DEAD);
  EXPECT_FLOAT_EQ(ship(0).score, score0 + 100.0f) << "the kill pays once";
  clearExplosions();
}

TEST_F(BossFight, NothingRunsOutsideMissionOrWhilePaused) {
  gameMode = GM_ENHANCED;
  request();
  step();
  // The request is left waiting, and it is taken up once the mode is Mission again.
  EXPECT_EQ(boss.state, BS_REQUESTED);
  gameMode = GM_MISSION;
  step();
  gameState = GS_PAUSED;
  const float x = boss.x;
  step(10);
  // Compared exactly, since a paused boss must not be touched at all.
  EXPECT_EQ(boss.x, x);
  gameState = GS_PLAYING;
}

// The game's own four bosses, read from the repo's Levels/.
class GameBosses : public BossFight {
 protected:
  void SetUp() override {
    BossFight::SetUp();
    // Replaces the temporary directory chosen by the base SetUp. The base TearDown still returns
    // home and deletes that directory, so none is needed here.
    std::filesystem::current_path(std::string(NX2_FIXTURES) + "/../..");
    seedRandom(99);
  }
  void startBoss(int number, int32_t forDifficulty) {
    level = 2 * number;
    difficulty = forDifficulty;
    startRun(1);
    ship(0).x = -8.0f;
    ship(0).y = 0.0f;
    ship(0).state = PS_ACTIVE;
    boss.reset();
    request();
  }
  void stepBoss() { step(); }
};

TEST_F(GameBosses, EachLoopsItsScriptsOnScreenAndFiresMoreWhenHarder) {
  for (int number = 1; number <= 4; ++number) {
    int shots[3] = {};
    for (int32_t d = DIFF_TRAINING; d <= DIFF_VETERAN; ++d) {
      startBoss(number, d);
      int introFrames = 0;
      for (int frame = 0; frame < 4000; ++frame) {
        stepBoss();
        ship(0).y = 4.0f * std::sin(frame * 0.01f);  // somewhere to aim at
        // Entrance frames are only counted; the track, position and bullet checks start once the
        // loops run.
        if (boss.introRunning) {
          ++introFrames;
          continue;
        }
        ASSERT_EQ(boss.state, BS_FIGHTING) << "boss " << number;
        // A track that turns inactive means its loop file failed or held no time, so both must
        // stay on through the whole run.
        EXPECT_EQ(boss.moveTrack.active, 1) << "boss " << number << " frame " << frame;
        EXPECT_EQ(boss.rotateTrack.active, 1) << "boss " << number << " frame " << frame;
        if (std::fabs(boss.z) < 1.0f) {
          EXPECT_TRUE(boss.x > 1.5f && boss.x < 13.0f) << "boss " << number << " at x " << boss.x;
          EXPECT_TRUE(boss.y > -5.5f && boss.y < 7.5f) << "boss " << number << " at y " << boss.y;
        }
        // Counting and emptying in the same frame keeps a bullet from being counted twice.
        shots[d] += countList(enemyMng.bullets);
        clearObjList(enemyMng.bullets, enemyMng.bullets);
      }
      EXPECT_GT(introFrames, 60) << "boss " << number << " has an entrance";
      EXPECT_LT(introFrames, 400) << "boss " << number;
      EXPECT_GT(boss.maxHealth, bossTableLook(level, d).health) << "boss " << number;
    }
    EXPECT_GT(shots[DIFF_TRAINING], 60) << "boss " << number;
    EXPECT_LT(shots[DIFF_TRAINING], shots[DIFF_PILOT]) << "boss " << number;
    EXPECT_LT(shots[DIFF_PILOT], shots[DIFF_VETERAN] + 1) << "boss " << number;
  }
}

// A steady gunner that holds its normal bolts on the boss with a ship that
// cannot be hurt: the fight's length on Pilot without charges or upgrades.
TEST_F(GameBosses, TheFirstBossTakesAboutAMinuteOnPilot) {
  startBoss(1, DIFF_PILOT);
  playerControls[0].fire1 = true;
  int frames = 0;
  while (boss.state > 0 && frames < 60 * 300) {
    PlayerObj& s = ship(0);
    s.health = 100.0f;
    // Limited to 0.25 a frame, so the gunner trails a fast boss as a player would.
    s.y += std::clamp(boss.y - s.y, -0.25f, 0.25f);
    updatePlayerFiring(s, playerControls[0]);
    updatePlayerShots();
    stepBoss();
    clearObjList(enemyMng.bullets, enemyMng.bullets);
    ++frames;
  }
  playerControls[0].fire1 = false;
  const float seconds = frames / 60.0f;
  // The limits are 2100 and 5400 frames; running into the loop's cap gives 300 seconds and fails.
  EXPECT_GT(seconds, 35.0f);
  EXPECT_LT(seconds, 90.0f);
  RecordProperty("seconds", std::to_string(seconds));
  std::printf("boss 1 on Pilot fell in %.1f s\n", seconds);
}

}  // namespace
