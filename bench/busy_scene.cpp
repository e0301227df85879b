/*
 * Builds a crowded two-player scene and refills it on demand. prepareBusyScene sets up the run
 * once; keepSceneBusy then counts the live objects in each of the game's own lists and adds what
 * is lacking. countBusyScene reads the same lists without changing them.
 */
#include "bench/busy_scene.h"

#include "core/random.h"
#include "frontend/high_scores.h"
#include "game/dispatch.h"
#include "platform/input.h"
#include "world/enemy_manager.h"
#include "world/enemy_shots.h"
#include "world/explosions.h"
#include "world/game_setup.h"
#include "world/players.h"
#include "world/spawner.h"
#include "world/stages.h"

namespace {

// These three are floors, not limits: the top-ups add and never remove, so blasts from kills can
// push the explosions above 10.
constexpr int kEnemies = 40;
constexpr int kEnemyShots = 100;
constexpr int kExplosions = 10;

float randomBetween(float low, float high) {
  // Maps a random value of 0 to low and 32767 to high.
  return low + (high - low) * static_cast<float>(randomValue()) / 32767.0f;
}

int countAlive(const GameObj* list) {
  int count = 0;
  for (const GameObj* obj = list; obj; obj = obj->next)
    if (obj->alive == 1) ++count;
  return count;
}

// New enemies spread over the right two thirds of the play area.
void topUpEnemies() {
  for (int n = countAlive(enemyMng.enemies); n < kEnemies; ++n) {
    // Parity of the running count picks the kind: with 38 alive, one of each is added.
    if (n % 2 == 0)
      spawnRandomEnemyA(0);
    else
      spawnRandomEnemyB();
    // Relies on the spawn having put the new enemy at the head of the list.
    enemyMng.enemies->x = randomBetween(-4.0f, 17.0f);
  }
}

void topUpEnemyShots() {
  for (int n = countAlive(enemyMng.bullets); n < kEnemyShots; ++n)
    new EnemyProjectile(enemyMng.bullets, randomBetween(-14.0f, 18.0f), randomBetween(-6.0f, 6.0f), 0.0f, 0.2f,
                        randomBetween(-0.05f, 0.05f), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1000.0f, 10.0f,
                        enemyMng.players, enemyMng.bulletQuad);
}

// Every blast has one flare while it burns, kills' blasts included.
void topUpExplosions() {
  for (int n = countAlive(explosionFlares); n < kExplosions; ++n)
    spawnExplosion(randomBetween(-10.0f, 15.0f), randomBetween(-5.0f, 5.0f), 0.0f, 1 + n % 3, EM_BLAST);
}

void keepShipsFighting() {
  keyDown[keyBindings[KA_FIRE1] & 0xFF] = 1;
  playerControls[1].fire1 = true;
  for (int i = 0; i < 2; ++i) {
    PlayerObj& ship = playerMng.players[i];
    // Position is reset only when a ship has left PS_ACTIVE, so an active one stays where it is.
    if (ship.state != PS_ACTIVE) {
      ship.state = PS_ACTIVE;
      ship.x = -10.0f;
      ship.y = i == 0 ? 2.5f : -2.5f;
    }
    ship.health = 100.0f;
    ship.lives = 3;
  }
  killCount = 0;  // the stage never ends
}

}  // namespace

void prepareBusyScene() {
  gameMode = GM_ENHANCED;
  modeVariant = 0;
  difficulty = DIFF_PILOT;
  playerCount = 2;
  updateScoreCategory();
  for (int i = 0; i < 2; ++i) playerMng.players[i].shipClass = SC_A3;
  // The mode, difficulty, player count and ship classes are set before this call, and the crowd is
  // added only after it.
  resetGame();
  gameState = GS_PLAYING;
  keepSceneBusy();
}

void keepSceneBusy() {
  keepShipsFighting();
  topUpEnemies();
  topUpEnemyShots();
  topUpExplosions();
}

BusySceneCounts countBusyScene() {
  BusySceneCounts counts;
  counts.enemies = countAlive(enemyMng.enemies);
  counts.enemyShots = countAlive(enemyMng.bullets);
  counts.explosions = countAlive(explosionFlares);
  counts.particles = countAlive(explosionParticles) + countAlive(emitterParticles);
  return counts;
}
