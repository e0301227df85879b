// The play bot: plays Mission areas 1 and 2 (through boss 1) with one ship,
// the default one, over the game's own update with no window, on every
// difficulty and a range of seeds, and prints what happened in each run and
// a summary: whether the ship reached the boss, the lives it had left there,
// whether it killed the boss, and the time it took. It is how the data's
// fairness is judged: run it after changing a number in Levels/.
//
// Two players are played: the aiming bot keeps level with the nearest enemy
// (or the boss) and moves off the line of a shot that would hit it; the sweep
// holds Fire and sweeps up and down without aiming, as a new player does.
//
//   nx2_playbot LEVELS_FOLDER [FIRST_SEED [SEEDS]]
//
// It runs in a folder of its own beside the Levels folder (the game reads its
// files from the working directory), so no high score or setting is touched.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/random.h"
#include "frontend/high_scores.h"
#include "game/app.h"
#include "game/dispatch.h"
#include "platform/frame_clock.h"
#include "net/state.h"
#include "platform/input.h"
#include "world/boss.h"
#include "world/cutscenes.h"
#include "world/enemy_manager.h"
#include "world/enemy_shots.h"
#include "world/game_setup.h"
#include "world/level_script.h"
#include "world/players.h"
#include "world/stages.h"

namespace {

constexpr float kFramesPerSecond = 60.0f;
constexpr int kFrameLimit = 60 * 60 * 20;  // twenty minutes of play ends a run that stalls
constexpr float kTopY = 7.0f, kBottomY = -5.0f;  // the ship's play area
constexpr float kDeadBand = 0.25f;
constexpr float kDodgeFrames = 45.0f;  // how far ahead the aiming bot looks at shots
constexpr float kShipHalfHeight = 0.6f, kShipHalfLength = 1.0f;

enum BotStyle { BOT_AIM = 0, BOT_SWEEP = 1 };
const char* const kStyleNames[2] = {"aim", "sweep"};
const char* const kDifficultyNames[3] = {"Training", "Pilot", "Veteran"};

struct RunResult {
  bool reachedBoss = false;
  int livesAtArea2 = -1;
  int livesAtBoss = -1;
  bool bossKilled = false;
  float bossHealthLeft = 0.0f;  // share of its health when the run ended
  float secondsToBoss = 0.0f;
  float seconds = 0.0f;
};

// The bot's hands: the bound keys, as the ship reads them.
void holdKey(KeyAction action, bool down) { keyDown[keyBindings[action] & 0xFF] = down ? 1 : 0; }

void releaseAll() {
  for (KeyAction action : {KA_UP, KA_DOWN, KA_LEFT, KA_RIGHT, KA_FIRE1, KA_FIRE2, KA_FIRE3, KA_PAUSE})
    holdKey(action, false);
}

// Up or down towards a height, with a dead band so the ship settles.
void steerTo(float shipY, float wantY) {
  holdKey(KA_UP, wantY > shipY + kDeadBand);
  holdKey(KA_DOWN, wantY < shipY - kDeadBand);
}

bool bossInFight() {
  const BossObj* boss = enemyMng.boss;
  return boss && (boss->state == BS_ENTERING || boss->state == BS_FIGHTING);
}

// Where a shot will cross the ship's x, if it will within the look-ahead;
// the ship's own height when it already overlaps it.
bool shotThreat(const EnemyProjectile& shot, const PlayerObj& ship, float& crossY) {
  if (shot.alive != 1 || std::fabs(shot.z) >= 0.5f) return false;
  const float reach = kShipHalfLength + 0.2f * shot.size;
  const float dx = shot.x - ship.x;
  if (std::fabs(dx) < reach) {
    crossY = shot.y;
    return std::fabs(shot.y - ship.y) < kShipHalfHeight + 0.2f * shot.size + 1.0f;
  }
  if (dx < 0.0f || shot.velocityX <= 0.0f) return false;
  const float frames = (dx - reach) / shot.velocityX;
  if (frames > kDodgeFrames) return false;
  crossY = shot.y + shot.velocityY * frames;
  return std::fabs(crossY - ship.y) < kShipHalfHeight + 0.2f * shot.size + 0.5f;
}

// The nearest threat's height, if any: a shot about to cross the ship, or an
// enemy about to ram it.
bool nearestThreat(const PlayerObj& ship, float& threatY) {
  float best = 1e9f;
  for (GameObj* obj = enemyMng.bullets; obj; obj = obj->next) {
    float crossY = 0.0f;
    const auto* shot = static_cast<EnemyProjectile*>(obj);
    if (!shotThreat(*shot, ship, crossY)) continue;
    const float d = std::fabs(shot->x - ship.x);
    if (d < best) {
      best = d;
      threatY = crossY;
    }
  }
  for (GameObj* obj = enemyMng.enemies; obj; obj = obj->next) {
    if (obj->alive != 1 || std::fabs(obj->z) >= 1.0f) continue;
    const float dx = obj->x - ship.x;
    if (dx < -1.5f || dx > 4.0f || std::fabs(obj->y - ship.y) > 2.0f) continue;
    if (dx < best) {
      best = dx;
      threatY = obj->y;
    }
  }
  return best < 1e9f;
}

// The height of the nearest thing to shoot ahead of the ship.
bool nearestTarget(const PlayerObj& ship, float& targetY) {
  if (bossInFight() && std::fabs(enemyMng.boss->z) < 1.0f) {
    targetY = enemyMng.boss->y;
    return true;
  }
  float best = 1e9f;
  for (GameObj* obj = enemyMng.enemies; obj; obj = obj->next) {
    if (obj->alive != 1 || obj->x < ship.x + 1.0f || obj->x > 13.0f || std::fabs(obj->z) >= 1.0f) continue;
    const float d = std::hypot(obj->x - ship.x, obj->y - ship.y);
    if (d < best) {
      best = d;
      targetY = obj->y;
    }
  }
  return best < 1e9f;
}

// Off a shot's line (towards the roomier side), else level with a target.
void aimingBot(const PlayerObj& ship) {
  float threatY = 0.0f, targetY = 0.0f;
  if (nearestThreat(ship, threatY)) {
    bool up = ship.y >= threatY;
    if (up && ship.y > kTopY - 1.0f) up = false;
    if (!up && ship.y < kBottomY + 1.0f) up = true;
    holdKey(KA_UP, up);
    holdKey(KA_DOWN, !up);
  } else if (nearestTarget(ship, targetY)) {
    steerTo(ship.y, std::fmin(std::fmax(targetY, kBottomY), kTopY));
  } else {
    steerTo(ship.y, 1.0f);
  }
}

// Up to the top, down to the bottom, and again.
void sweepingBot(const PlayerObj& ship, bool& goingUp) {
  if (goingUp && ship.y >= kTopY - 0.05f) goingUp = false;
  if (!goingUp && ship.y <= kBottomY + 0.05f) goingUp = true;
  holdKey(KA_UP, goingUp);
  holdKey(KA_DOWN, !goingUp);
}

// A Mission run as the ship-select screen starts it, for one player.
void startMissionRun(int32_t forDifficulty, unsigned seed) {
  seedRandom(seed);
  netMode = NM_OFF;
  gameMode = GM_MISSION;
  modeVariant = 0;
  difficulty = forDifficulty;
  playerCount = 1;
  updateScoreCategory();
  for (int i = 0; i < 2; ++i) playerMng.players[i].shipClass = SC_A3;
  closeLevelScript();
  levelScriptActive = openLevelScript("Levels/level1.dat") ? 1 : 0;
  resetGame();
  gameState = GS_STAGE_INTRO;
}

RunResult playRun(BotStyle style, int32_t forDifficulty, unsigned seed) {
  startMissionRun(forDifficulty, seed);
  RunResult result;
  bool goingUp = true;
  const PlayerObj& ship = playerMng.players[0];
  for (int frame = 0; frame < kFrameLimit; ++frame) {
    releaseAll();
    const bool flying = ship.state == PS_ACTIVE || ship.state == PS_INVULNERABLE;
    if (flying && (gameState == GS_PLAYING || gameState == GS_STAGE_INTRO)) {
      holdKey(KA_FIRE1, true);
      if (style == BOT_AIM)
        aimingBot(ship);
      else
        sweepingBot(ship, goingUp);
    }
    frameDelta = 1.0f;
    updateFrame();
    result.seconds = static_cast<float>(frame + 1) / kFramesPerSecond;
    if (result.livesAtArea2 < 0 && level == 2) result.livesAtArea2 = ship.lives;
    if (!result.reachedBoss && bossInFight()) {
      result.reachedBoss = true;
      result.livesAtBoss = ship.lives;
      result.secondsToBoss = result.seconds;
    }
    const BossObj* boss = enemyMng.boss;
    if (boss && boss->state < 0) {
      result.bossKilled = true;
      break;
    }
    if (gameState == GS_GAME_OVER_EXPLOSION || gameState == GS_GAME_OVER) break;
  }
  if (result.reachedBoss && !result.bossKilled && enemyMng.boss->maxHealth > 0.0f)
    result.bossHealthLeft = std::fmax(enemyMng.boss->health, 0.0f) / enemyMng.boss->maxHealth;
  releaseAll();
  closeLevelScript();
  levelScriptActive = 0;
  gameState = GS_TITLE;
  return result;
}

void printRun(BotStyle style, int32_t forDifficulty, unsigned seed, const RunResult& r) {
  char lives[16] = "-", left[16] = "", area2[16] = "-";
  if (r.livesAtArea2 >= 0) std::snprintf(area2, sizeof area2, "%d", r.livesAtArea2);
  if (r.reachedBoss) std::snprintf(lives, sizeof lives, "%d", r.livesAtBoss);
  if (r.reachedBoss && !r.bossKilled) std::snprintf(left, sizeof left, " (%.0f%% left)", r.bossHealthLeft * 100.0f);
  std::printf("%-8s %-5s seed %3u  area 2 lives %-2s  boss %-3s lives %-2s  killed %-3s%-12s  at boss %5.0f s  end %5.0f s\n",
              kDifficultyNames[forDifficulty], kStyleNames[style], seed, area2, r.reachedBoss ? "yes" : "no", lives,
              r.bossKilled ? "yes" : "no", left, r.secondsToBoss, r.seconds);
}

struct Summary {
  int runs = 0, reached = 0, killed = 0, livesAtBoss = 0;
  float secondsToBoss = 0.0f, secondsToKill = 0.0f;
  float healthLeft = 0.0f;  // summed over the runs that reached the boss and lost
};

void addToSummary(Summary& s, const RunResult& r) {
  ++s.runs;
  if (r.reachedBoss) {
    ++s.reached;
    s.livesAtBoss += r.livesAtBoss;
    s.secondsToBoss += r.secondsToBoss;
  }
  if (r.bossKilled) {
    ++s.killed;
    s.secondsToKill += r.seconds;
  } else if (r.reachedBoss) {
    s.healthLeft += r.bossHealthLeft;
  }
}

void printSummary(const Summary (&table)[3][2]) {
  std::printf("\n%-9s %-6s %-13s %-13s %-12s %-13s %-13s %s\n", "", "bot", "reached boss", "lives there",
              "boss killed", "boss left", "time to boss", "time to kill");
  for (int d = 0; d < 3; ++d)
    for (int b = 0; b < 2; ++b) {
      const Summary& s = table[d][b];
      char reached[16], killed[16], lives[16] = "-", toBoss[16] = "-", toKill[16] = "-", left[16] = "-";
      std::snprintf(reached, sizeof reached, "%d/%d", s.reached, s.runs);
      std::snprintf(killed, sizeof killed, "%d/%d", s.killed, s.runs);
      if (s.reached > 0) {
        std::snprintf(lives, sizeof lives, "%.1f", static_cast<float>(s.livesAtBoss) / s.reached);
        std::snprintf(toBoss, sizeof toBoss, "%.0f s", s.secondsToBoss / s.reached);
      }
      if (s.killed > 0) std::snprintf(toKill, sizeof toKill, "%.0f s", s.secondsToKill / s.killed);
      if (s.reached > s.killed)
        std::snprintf(left, sizeof left, "%.0f%%", 100.0f * s.healthLeft / static_cast<float>(s.reached - s.killed));
      std::printf("%-9s %-6s %-13s %-13s %-12s %-13s %-13s %s\n", kDifficultyNames[d], kStyleNames[b], reached, lives,
                  killed, left, toBoss, toKill);
    }
}

// A run folder beside the Levels folder, with the Levels folder linked in.
bool enterRunFolder(const std::string& levels) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path source = fs::absolute(levels, error);
  if (error || !fs::is_regular_file(source / "level1.dat")) {
    std::fprintf(stderr, "nx2_playbot: %s holds no level1.dat\n", levels.c_str());
    return false;
  }
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const fs::path run = fs::temp_directory_path(error) / ("nx2-playbot-" + std::to_string(stamp));
  fs::create_directories(run, error);
  fs::remove(run / "Levels", error);
  fs::create_directory_symlink(source, run / "Levels", error);
  if (error) {
    std::fprintf(stderr, "nx2_playbot: cannot link the Levels folder: %s\n", error.message().c_str());
    return false;
  }
  fs::current_path(run, error);
  return !error;
}

void leaveRunFolder() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path run = fs::current_path(error);
  fs::current_path(run.parent_path(), error);
  fs::remove(run / "Levels", error);
  fs::remove_all(run, error);
}

bool readCount(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
  long firstSeed = 1, seeds = 10;
  if (argc < 2 || argc > 4 || (argc >= 3 && !readCount(argv[2], 0, 1000000, firstSeed)) ||
      (argc == 4 && !readCount(argv[3], 1, 1000, seeds))) {
    std::fprintf(stderr, "usage: %s LEVELS_FOLDER [FIRST_SEED [SEEDS]]\n", argv[0]);
    return 2;
  }
  if (!enterRunFolder(argv[1])) return 1;
  initGlobals();
  connectCutscenePlayer();
  Summary table[3][2];
  for (int32_t d = DIFF_TRAINING; d <= DIFF_VETERAN; ++d)
    for (BotStyle style : {BOT_AIM, BOT_SWEEP})
      for (long seed = firstSeed; seed < firstSeed + seeds; ++seed) {
        const RunResult r = playRun(style, d, static_cast<unsigned>(seed));
        printRun(style, d, static_cast<unsigned>(seed), r);
        std::fflush(stdout);
        addToSummary(table[d][style], r);
      }
  printSummary(table);
  leaveRunFolder();
  return 0;
}
