// The game's own four bosses: each enters, loops its scripts on screen,
// fires harder on the harder difficulties, and lasts a real fight.
#include <algorithm>
#include <filesystem>

#include "tests/world/player_fixture.h"
#include "world/random.h"

namespace {

// Points the enemy manager at a boss of its own and runs from the repo root, so that the relative
// script paths find the real level files.
class GameBosses : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    home = std::filesystem::current_path();
    std::filesystem::current_path(std::string(NX2_FIXTURES) + "/../..");  // the repo's Levels/
    gameMode = GM_MISSION;
    frameDelta = 1.0f;
    enemyMng.dt = 1.0f;
    enemyMng.boss = &boss;
    enemyMng.players = playerMng.players;
    enemyTargets = playerMng.players;
    enemyBulletList = &enemyMng.bullets;
    seedRandom(99);
  }
  // The working directory is shared by the whole process, so it goes back to where it was for the
  // tests that follow.
  void TearDown() override {
    boss.reset();
    std::filesystem::current_path(home);
    enemyTargets = nullptr;
    enemyBulletList = nullptr;
    PlayerTest::TearDown();
  }
  void startBoss(int number, int32_t forDifficulty) {
    // Boss n belongs to level 2n. Level and difficulty must be in place before the first update,
    // which builds the boss from them.
    level = 2 * number;
    difficulty = forDifficulty;
    startRun(1);
    ship(0).x = -8.0f;
    ship(0).y = 0.0f;
    ship(0).state = PS_ACTIVE;
    boss.reset();
    // Set last, since the reset before it wipes the previous fight.
    boss.state = BS_REQUESTED;
  }
  void stepBoss() {
    updateBoss();
    updateBossDeath();
  }

  std::filesystem::path home;
  BossObj boss;
};

TEST_F(GameBosses, EachLoopsItsScriptsOnScreenAndFiresMoreWhenHarder) {
  for (int number = 1; number <= 4; ++number) {
    // Indexed by difficulty, which therefore has to run from 0 to 2.
    int shots[3] = {};
    for (int32_t d = DIFF_TRAINING; d <= DIFF_VETERAN; ++d) {
      startBoss(number, d);
      int introFrames = 0;
      for (int frame = 0; frame < 4000; ++frame) {
        stepBoss();
        ship(0).y = 4.0f * std::sin(frame * 0.01f);  // somewhere to aim at
        if (boss.introRunning) {
          ++introFrames;
          continue;
        }
        ASSERT_EQ(boss.state, BS_FIGHTING) << "boss " << number;
        EXPECT_EQ(boss.moveTrack.active, 1) << "boss " << number << " frame " << frame;
        EXPECT_EQ(boss.rotateTrack.active, 1) << "boss " << number << " frame " << frame;
        // The screen limits are for the play plane, so a boss that has moved away in depth is not
        // held to them.
        if (std::fabs(boss.z) < 1.0f) {
          EXPECT_TRUE(boss.x > 1.5f && boss.x < 13.0f) << "boss " << number << " at x " << boss.x;
          EXPECT_TRUE(boss.y > -5.5f && boss.y < 7.5f) << "boss " << number << " at y " << boss.y;
        }
        shots[d] += countList(enemyMng.bullets);
        // Emptied each frame, so a bullet is counted once.
        clearObjList(enemyMng.bullets, enemyMng.bullets);
      }
      EXPECT_GT(introFrames, 60) << "boss " << number << " has an entrance";
      EXPECT_LT(introFrames, 400) << "boss " << number;
      // More health than the built-in table gives shows that the definitions file was read.
      EXPECT_GT(boss.maxHealth, bossTableLook(level, d).health) << "boss " << number;
    }
    EXPECT_GT(shots[DIFF_TRAINING], 60) << "boss " << number;
    EXPECT_LT(shots[DIFF_TRAINING], shots[DIFF_PILOT]) << "boss " << number;
    // The + 1 lets Pilot and Veteran tie, while Training must stay strictly below Pilot.
    EXPECT_LT(shots[DIFF_PILOT], shots[DIFF_VETERAN] + 1) << "boss " << number;
  }
}

// A steady gunner that holds its normal bolts on the boss with a ship that
// cannot be hurt: the fight's length on Pilot without charges or upgrades.
TEST_F(GameBosses, TheFirstBossTakesAboutAMinuteOnPilot) {
  startBoss(1, DIFF_PILOT);
  playerControls[0].fire1 = true;
  int frames = 0;
  // Gives up after 300 seconds at 60 frames a second, so an endless fight fails the upper limit
  // below instead of hanging.
  while (boss.state > 0 && frames < 60 * 300) {
    PlayerObj& s = ship(0);
    s.health = 100.0f;
    // The ship follows the boss's height by at most 0.25 a frame, so quick moves still make it
    // miss.
    s.y += std::clamp(boss.y - s.y, -0.25f, 0.25f);
    updatePlayerFiring(s, playerControls[0]);
    updatePlayerShots();
    stepBoss();
    clearObjList(enemyMng.bullets, enemyMng.bullets);
    ++frames;
  }
  playerControls[0].fire1 = false;
  const float seconds = frames / 60.0f;
  EXPECT_GT(seconds, 35.0f);
  EXPECT_LT(seconds, 90.0f);
  RecordProperty("seconds", std::to_string(seconds));
  std::printf("boss 1 on Pilot fell in %.1f s\n", seconds);
}

}  // namespace
