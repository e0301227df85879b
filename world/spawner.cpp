/*
 * Brings in enemies and fires their shots from two countdown timers in enemyMng, which dt lowers
 * and the spawns and shots raise again. When the spawn timer runs out, Classic puts one enemy in a
 * free lane; the other modes first work off a running squad, then roll for a single enemy or a new
 * squad. The sum of level and difficulty picks the table rows and, with enemySpeedFactor, sets
 * speeds and delays. The fire timer lets a randomly picked enemy shoot. In Classic, enemies that
 * pass the left edge cost the first player lives or score.
 */
#include "world/spawner.h"

#include "audio/sound.h"
#include "core/game_state.h"
#include "core/random.h"
#include "core/transition_requests.h"
#include "world/boss.h"
#include "world/enemies.h"
#include "world/enemy_manager.h"
#include "world/enemy_shots.h"
#include "world/explosions.h"
#include "world/game_setup.h"
#include "world/players.h"
#include "world/shake.h"

namespace {

// Uniform in first..last.
int32_t randomRange(int32_t first, int32_t last) { return randomValue() % (last - first + 1) + first; }

// Variants and kinds are drawn inclusively up to their last value, while range is a modulus for
// the vertical drift. For s = 3 that means variants 1 to 3, kinds 1 to 2 and drift steps 0 to 64.
struct EnemyARow {
  int32_t variantFirst, variantLast, kindLast, range;
};
// By s = 1 to 9; the last row serves every other s.
const EnemyARow kEnemyARows[10] = {
    {1, 1, 1, 80}, {1, 2, 1, 70}, {1, 3, 2, 65}, {1, 4, 2, 60}, {1, 4, 3, 55},
    {1, 5, 3, 50}, {1, 5, 4, 45}, {1, 6, 4, 42}, {1, 6, 4, 39}, {2, 6, 4, 36},
};

// Here range is a modulus in hundredths on top of an amplitude of 0.25: 50 gives 0.25 to 0.74, 275
// gives up to 2.99. spawnRandomEnemyB needs the amplitude to stay below 3.
struct EnemyBRow {
  int32_t variantFirst, variantLast, range;
};
const EnemyBRow kEnemyBRows[10] = {
    {1, 1, 50},  {1, 2, 75},  {1, 2, 100}, {1, 3, 125}, {1, 3, 150},
    {1, 4, 175}, {1, 4, 200}, {1, 5, 225}, {1, 6, 250}, {2, 6, 275},
};

// patternLast limits only the patterns drawn at random; a caller that passes its own pattern uses
// just the variants of the row.
struct EnemyCRow {
  int32_t variantFirst, variantLast, patternLast;
};
const EnemyCRow kEnemyCRows[10] = {
    {2, 2, 1}, {3, 4, 1}, {3, 5, 1}, {3, 6, 1}, {3, 7, 2}, {3, 8, 2}, {4, 10, 3}, {4, 10, 3}, {4, 11, 4}, {6, 11, 4},
};

// Row 0 for s = 1 up to row 8 for s = 9; row 9 for any other s.
int rowFor(int32_t s) { return (s >= 1 && s <= 9) ? s - 1 : 9; }

bool isBlitz() { return gameMode == GM_ENHANCED && modeVariant == 1; }

bool enemyCAllowed() {
  if (difficulty == DIFF_TRAINING) return level >= 3;
  if (difficulty == DIFF_PILOT) return level >= 2;
  return true;
}

// Counts whatever is still linked in the list, including enemies whose alive is already 0.
int32_t countEnemies() {
  int32_t count = 0;
  for (const GameObj* obj = enemyMng.enemies; obj; obj = obj->next) ++count;
  return count;
}

// The exact float comparison works because Classic spawns at whole-number heights with no vertical
// speed: lanes 0 to 11 are y = -5 to 6.
bool laneTaken(int32_t lane, const GameObj* obj) { return obj->y == static_cast<float>(lane - 5); }

// The spawn of one squad member; false for an unknown squad kind.
bool spawnSquadMember(float& step) {
  switch (enemyMng.squadKind) {
    case SQ_ENEMY_A:
      spawnRandomEnemyA(3);
      step = 10.0f;
      return true;
    case SQ_ENEMY_B:
      spawnRandomEnemyB();
      step = 20.0f;
      return true;
    case SQ_ENEMY_C:
      spawnRandomEnemyC(4);
      step = 50.0f;
      return true;
    default: return false;
  }
}

// Spawns nothing itself: the wait goes onto the timer, and later updateEnemySpawner calls bring
// the members one by one.
void startSquad(int32_t kind, int32_t members, float wait) {
  enemyMng.squadKind = kind;
  enemyMng.squadCount = members;
  enemyMng.spawnTimer += wait;
}

// The explosion sits at x = -15, the edge that checkEscapedEnemies tests.
void escapePenaltyEffects(float y) {
  shakeTimer = 1.0f;
  requestFlash(kFlashTime);
  spawnExplosion(-15.0f, y, 0.0f, 1, 2);
  requestSound(SND_IMPACT_PLAYER_SHIP_1);
}

void fireRandomShot(const EnemyObj& enemy) {
  const int32_t roll = randomValue() % 100;
  // Rolls from this value up set homingY instead of a slope: 5, 10 or 20 shots in 100.
  const int32_t straightBelow = difficulty == DIFF_TRAINING ? 95 : (difficulty == DIFF_PILOT ? 90 : 80);
  float vy = 0.0f;
  float homingY = 0.0f;
  if (roll < straightBelow) {
    requestSound(SND_LASER2);
    // Slopes the shot mostly back towards y = 0: from below it is -0.06 to 0.105 before the speed
    // factor, from above the mirror image.
    const float u = enemy.y < 0.0f ? static_cast<float>(randomValue() % 100) * 0.0016666667f - 0.06f
                                   : 0.06f - static_cast<float>(randomValue() % 100) * 0.0016666667f;
    vy = u * enemySpeedFactor;
  } else {
    requestSound(SND_ENEMY_FIRE1);
    homingY = 1.0f;
  }
  const float vx = (difficulty == DIFF_TRAINING ? 0.2f : 0.25f) * enemySpeedFactor;
  new EnemyProjectile(enemyMng.bullets, enemy.x - 0.5f, enemy.y, 0.0f, vx, vy, 0.0f, 0.0f, homingY, 0.0f, 0.0f, 1.0f,
                      0.0f, 1000.0f, 10.0f, enemyMng.players, enemyMng.bulletQuad);
}

// The enemies that may fire: alive, well inside the screen, of a kind that fires.
EnemyObj* pickFiringEnemy() {
  // Two passes, one to count and one to walk to the pick, so each candidate is equally eligible.
  // Both must use the same condition, or the second could run out before the pick is reached.
  int32_t count = 0;
  for (GameObj* obj = enemyMng.enemies; obj; obj = obj->next) {
    const EnemyObj* enemy = static_cast<const EnemyObj*>(obj);
    if (enemy->alive == 1 && enemy->x > 5.0f && enemy->canFire) ++count;
  }
  // Also keeps the modulo below from dividing by zero.
  if (count == 0) return nullptr;
  int32_t pick = randomValue() % count;
  for (GameObj* obj = enemyMng.enemies; obj; obj = obj->next) {
    EnemyObj* enemy = static_cast<EnemyObj*>(obj);
    if (!(enemy->alive == 1 && enemy->x > 5.0f && enemy->canFire)) continue;
    if (pick-- == 0) return enemy;
  }
  return nullptr;
}

}  // namespace

int32_t spawnLevel() { return level + difficulty; }

void updateEnemySpawner() {
  const float rate = isBlitz() ? (playerCount >= 2 ? 3.5f : 2.5f) : (playerCount >= 2 ? 1.5f : 1.0f);
  // The rate shortens the waits rather than the enemies' paths: Blitz with two players counts down
  // 3.5 times as fast as a single player elsewhere.
  enemyMng.spawnTimer -= enemyMng.dt * rate;
  if (enemyMng.spawnTimer > 0.0f) return;
  if (gameMode == GM_CLASSIC) {
    spawnClassicEnemy();
    return;
  }
  if (enemyMng.squadCount > 0) {
    // The member is counted off before its kind is checked, so an unknown kind still runs out
    // instead of blocking the spawner.
    enemyMng.squadCount -= 1;
    float step = 0.0f;
    if (!spawnSquadMember(step)) return;
    // Added, not assigned, so the time by which the timer overshot zero is kept. The last member
    // leaves a gap of 60 before random spawns resume.
    enemyMng.spawnTimer += enemyMng.squadCount > 0 ? step : 60.0f;
    return;
  }
  const int32_t s = spawnLevel();
  const int32_t r = randomValue() % 100;
  // 97 rolls in 100 give a single enemy. Of the other three, 97 is always squad A; 98 is A below s
  // = 5, else B; 99 is A below s = 5, B at 5 and 6, and C from 7.
  if (r <= 96) {
    const int32_t e = randomValue() % 100;
    if (e <= 24 && (difficulty > 0 || level >= 2))
      spawnRandomEnemyB();
    else if (e < 40 && enemyCAllowed())
      spawnRandomEnemyC(0);
    else
      spawnRandomEnemyA(0);
    // With s = 1 and a speed factor of 1 the wait is 39 to 58, or 25 to 44 in Training. Only the
    // fixed part shrinks as enemies get faster.
    enemyMng.spawnTimer += static_cast<float>(randomValue() % (21 - s)) + static_cast<float>(40 - s) / enemySpeedFactor;
    if (difficulty == DIFF_TRAINING) enemyMng.spawnTimer -= 14.0f;
  } else if (r == 99 && s > 6) {
    startSquad(SQ_ENEMY_C, 8, 45.0f);
  } else if (r == 97 || s < 5) {
    startSquad(SQ_ENEMY_A, 25, 5.0f);
  } else {
    startSquad(SQ_ENEMY_B, 15, 60.0f);
  }
}

void spawnClassicEnemy() {
  if (gameMode != GM_CLASSIC) return;
  // The timer is left as it is, so a later update can spawn as soon as the count drops.
  if (countEnemies() >= 12) return;
  // Fewer than 12 enemies leave a free lane, so the walks end.
  int32_t lane = randomValue() % 12;
  // Moving to the next lane may hit an enemy already passed in this walk, so the list is walked
  // again until a whole pass finds no match. Lane 11 wraps to 0.
  bool conflict = true;
  while (conflict) {
    conflict = false;
    for (const GameObj* obj = enemyMng.enemies; obj; obj = obj->next) {
      if (laneTaken(lane, obj)) {
        lane = (lane + 1) % 12;
        conflict = true;
      }
    }
  }
  const int32_t s = spawnLevel();
  // A factor of 0.7 to 1.099, so at s = 1 the speed is about 0.056 to 0.088 before
  // enemySpeedFactor.
  const float spread = static_cast<float>(randomValue() % 400) * 0.001f - 0.3f + 1.0f;
  const float speed = (static_cast<float>(s) * 0.008f + 0.072f) * spread * enemySpeedFactor;
  new EnemyA(1, enemyMng.enemies, false, static_cast<float>(lane - 5), speed, 0.0f, enemyMng.modelMeshes,
             enemyMng.simpleModels[0]);
  enemyMng.spawnTimer += static_cast<float>(randomValue() % 40) + static_cast<float>(43 - 3 * s) / enemySpeedFactor;
  if (difficulty == DIFF_TRAINING) enemyMng.spawnTimer -= 15.0f;
}

// A kind of 0 or less is drawn from the row; a positive one is used as given, which is how squads
// get kind 3 at levels whose row stops short of it.
void spawnRandomEnemyA(int32_t kind) {
  const int32_t s = spawnLevel();
  const EnemyARow& row = kEnemyARows[rowFor(s)];
  int32_t variant = randomRange(row.variantFirst, row.variantLast);
  if (kind <= 0) kind = randomRange(1, row.kindLast);
  bool bouncing = false;
  float g = 1.0f;
  float h = 1.0f;
  switch (kind) {
    case 1: break;
    case 2:
      bouncing = true;
      g = 0.2f;
      h = 1.2f;
      break;
    case 3:
      variant = 1;
      g = 2.0f;
      h = 2.0f;
      break;
    default:
      // Doubles the drawn variant, up to 12 from the last rows, and makes up for it with a quarter
      // of the speed.
      variant *= 2;
      g = 0.25f;
      h = 0.25f;
      break;
  }
  const float y = static_cast<float>(randomValue() % 1200) * 0.01f - 5.0f;
  // Always towards the middle.
  const int32_t m = y < 1.0f ? randomValue() % row.range : randomValue() % row.range - row.range;
  const float speed = (static_cast<float>(s) * 0.008f + 0.096f) * enemySpeedFactor * g;
  // Below y = 1 the steps are 0 to range - 1, from there up -range to -1. A range of 80 thus
  // drifts at most 0.079 upwards before the factors.
  const float vy = static_cast<float>(m) * 0.001f * enemySpeedFactor * h;
  new EnemyA(variant, enemyMng.enemies, bouncing, y, speed, vy, enemyMng.modelMeshes, enemyMng.simpleModels[0]);
}

void spawnRandomEnemyB() {
  const int32_t s = spawnLevel();
  const EnemyBRow& row = kEnemyBRows[rowFor(s)];
  const int32_t variant = randomRange(row.variantFirst, row.variantLast);
  const float amplitude = static_cast<float>(randomValue() % row.range) * 0.01f + 0.25f;
  // The wider the wave, the closer its centre stays to y = 1: amplitude 0.25 allows 5.5 either
  // way, 2.99 only 0.02. That leaves twice the amplitude free inside -5 to 7.
  const float baseY = (static_cast<float>(randomValue() % 200) * 0.01f - 1.0f) * (6.0f - 2.0f * amplitude) + 1.0f;
  const float phase = static_cast<float>(randomValue() % 628) * 0.01f;
  const float frequency = 1.5f - amplitude * 0.33333334f;
  const float speed = (static_cast<float>(s) * 0.006f + 0.164f) * enemySpeedFactor;
  new EnemyB(variant, enemyMng.enemies, baseY, speed, phase, frequency, amplitude, enemyMng.modelMeshes,
             enemyMng.simpleModels[1]);
}

// A positive pattern is forced and brings exactly one enemy; 0 draws the pattern and may bring a
// group.
void spawnRandomEnemyC(int32_t pattern) {
  const int32_t s = spawnLevel();
  const EnemyCRow& row = kEnemyCRows[rowFor(s)];
  const int32_t variant = randomRange(row.variantFirst, row.variantLast);
  const bool patternGiven = pattern > 0;
  if (!patternGiven) pattern = randomRange(1, row.patternLast);
  // The later patterns lower k so that their speeds start over: patterns 2, 3 and 4 are first
  // drawn at s = 5, 7 and 9, each with k = 3.
  float k = static_cast<float>(s);
  float speed = 0.0f;
  float secondSpeed = 0.0f;
  switch (pattern) {
    case 1:
      speed = k * 0.0045f + 0.0255f;
      secondSpeed = k * 0.011f + 0.178f;
      break;
    case 2:
      k -= 2.0f;
      speed = k * 0.0045f + 0.025f;
      secondSpeed = k * 0.011f + 0.15f;
      break;
    case 3:
      k -= 4.0f;
      speed = k * 0.0045f + 0.01f;
      secondSpeed = k * 0.011f + 0.175f;
      break;
    default:
      k -= 6.0f;
      speed = k * 0.0045f + 0.035f;
      secondSpeed = k * 0.011f + 0.4f;
      break;
  }
  speed *= enemySpeedFactor;
  secondSpeed *= enemySpeedFactor;
  GameObj*& list = enemyMng.enemies;
  const uint32_t simple = enemyMng.simpleModels[2];
  int32_t q = 0;
  // q is rolled only outside Training and without a given pattern. Rolls of 81 to 99 bring a pair,
  // and on Veteran 91 to 99 add a third enemy.
  if (difficulty == DIFF_TRAINING || patternGiven || (q = randomValue() % 100) <= 80) {
    const float y = static_cast<float>(randomValue() % 1200) * 0.01f - 5.0f;
    new EnemyC(variant, list, pattern, y, speed, secondSpeed, enemyMng.modelMeshes, simple);
    return;
  }
  // The pair stands at w and 1 - w, for example 5 and -4, so it is at least 7 apart and leaves
  // room for the third at y = 1.
  const float w = static_cast<float>(randomValue() % 300) * 0.01f + 4.0f;
  new EnemyC(variant, list, pattern, w, speed, secondSpeed, enemyMng.modelMeshes, simple);
  new EnemyC(variant, list, pattern, 1.0f - w, speed, secondSpeed, enemyMng.modelMeshes, simple);
  if (q > 90 && difficulty == DIFF_VETERAN)
    new EnemyC(variant, list, pattern, 1.0f, speed, secondSpeed, enemyMng.modelMeshes, simple);
}

void checkEscapedEnemies() {
  if (gameMode != GM_CLASSIC) return;
  for (GameObj* obj = enemyMng.enemies; obj; obj = obj->next) {
    if (obj->alive != 1 || obj->x >= -15.0f) continue;
    // Marks the enemy as gone before the penalty, so the next call skips it and it is charged
    // once.
    obj->alive = 0;
    if (!enemyMng.players) continue;
    PlayerObj& first = enemyMng.players[0];
    if (modeVariant == 0) {
      if (first.lives >= 0) escapePenaltyEffects(obj->y);
      // The run ends below 0, not at 0: with no lives left, one more escape is fatal.
      first.lives -= 1;
      if (first.lives < 0) gameState = GS_GAME_OVER_EXPLOSION;
    } else {
      if (first.score > 0.0f) escapePenaltyEffects(obj->y);
      // A score of exactly 200 drops to 0 and play goes on; 150 would go negative, is set to 0 and
      // ends the run.
      first.score -= 200.0f;
      if (first.score < 0.0f) {
        first.score = 0.0f;
        gameState = GS_GAME_OVER_EXPLOSION;
      }
    }
  }
}

void updateEnemyFire() {
  if (gameMode == GM_CLASSIC || gameState == GS_PAUSED) return;
  if (enemyMng.boss == nullptr || enemyMng.boss->state == BS_NONE) {
    const int32_t s = spawnLevel();
    enemyMng.fireTimer -= enemyMng.dt;
    // A long frame can owe several shots. Each turn adds at least 30 - s, which is 20 or more for
    // s up to 10, so the loop ends; the timer is raised even when no enemy can fire.
    while (enemyMng.fireTimer <= 0.0f) {
      enemyMng.fireTimer += static_cast<float>(randomValue() % (30 - s) + (30 - s));
      const EnemyObj* enemy = pickFiringEnemy();
      if (enemy) fireRandomShot(*enemy);
    }
  }
  // Outside the boss test, so shots already in flight keep moving while a boss stops the random
  // fire.
  updateObjList(enemyMng.bullets, enemyMng.dt, enemyMng.bullets);
}
