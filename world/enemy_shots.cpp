/*
 * Moves, collides and draws the shots fired at the players. The constructor settles a shot's
 * velocity, either as given or aimed at a ship, and its homing target; update then records the
 * trail, steers, moves and expires the shot before testing it against the ships. Drawing runs in
 * two passes split by depth, pass 1 first. Pass 1 also turns over the shot counters, so that one
 * frame's total decides how much trail the next frame draws.
 */
#include "world/enemy_shots.h"

#include <epoxy/gl.h>

#include <cmath>

#include "audio/sound.h"
#include "core/game_state.h"
#include "core/net_link.h"
#include "render/meshes.h"
#include "render/textures.h"
#include "world/enemies.h"
#include "world/game_setup.h"
#include "world/net_hooks.h"
#include "world/players.h"
#include "world/ship_control.h"

int32_t enemyShotsDrawn = 0;
int32_t enemyShotsDrawnLast = 0;

namespace {

constexpr float kHomingPull = 0.00035f;
constexpr float kHomingMinimum = 0.002f;

// The pull of one homing axis: it grows with the distance and never falls below the minimum.
float homingPull(float d, float factor, float dt) {
  // At distance 10, factor 1 and step 1 the pull is 0.0035 + 0.002 = 0.0055, and -0.0055 at
  // distance -10. At exactly 0 there is no side to pull to, so the minimum is not applied.
  if (d > 0.0f) return (d * kHomingPull + kHomingMinimum) * factor * dt;
  if (d < 0.0f) return (d * kHomingPull - kHomingMinimum) * factor * dt;
  return 0.0f;
}

}  // namespace

EnemyProjectile::EnemyProjectile(GameObj*& list, float x, float y, float z, float vx, float vy, float vz,
                                 float homingX, float homingY, float homingZ, float aimSpeed, float size,
                                 float growth, float lifetime, float damage, PlayerObj* players, int32_t model)
    : GameObj(list),
      size(size),
      damage(damage),
      homing{homingX, homingY, homingZ},
      growth(growth),
      lifetime(lifetime),
      aimSpeed(aimSpeed),
      players(players),
      model(model) {
  this->x = x;
  this->y = y;
  this->z = z;
  // Fills the trail with the starting point, so copies drawn before four positions are recorded
  // sit on the shot's origin.
  for (Pose& point : trail) {
    point = Pose();
    point.x = x;
    point.y = y;
    point.z = z;
  }
  const int32_t ship = players ? pickTargetShip(players) : 0;
  if (aimSpeed == 0.0f || !players) {
    velocityX = vx;
    velocityY = vy;
    velocityZ = vz;
  } else {
    const PlayerObj& aim = players[ship];
    const float dx = x - aim.x;
    const float dy = y - aim.y;
    // The shot's own z stands for the depth distance, so the aim is at the plane z = 0. A shot 3
    // right of and 4 above the ship, in that plane, has length 5; an aim speed of 0.5 gives a
    // leftward 0.3 and an upward -0.4.
    const float length = std::sqrt(dx * dx + dy * dy + z * z);
    if (length > 0.0f) {
      const float r = 1.0f / length;
      velocityX = r * dx * aimSpeed;
      velocityY = r * (aim.y - y) * aimSpeed;
      velocityZ = -z * r * aimSpeed;
    } else {
      // Fired from the ship's very point: straight on to the left.
      velocityX = aimSpeed;
    }
  }
  if (isHoming()) target = ship;
  // Reported last, when velocity and target are settled.
  if (netMode == NM_SERVER) netHooks.reportEnemyShot(this);
}

void EnemyProjectile::update(float dt) {
  trailTimer += dt;
  // Records one position per whole frame unit. A step of 2.5 from a timer of 0 records twice, both
  // times the position before this step's move, and carries 0.5 over.
  while (trailTimer > 1.0f) {
    // Shifts from the oldest end; the other order would copy the newest position into every slot.
    trail[3] = trail[2];
    trail[2] = trail[1];
    trail[1] = trail[0];
    trail[0].x = x;
    trail[0].y = y;
    trail[0].z = z;
    trailTimer -= 1.0f;
  }
  size += growth * dt;
  lifetime -= dt;
  if (players && isHoming()) {
    const PlayerObj& ship = players[target];
    // velocityX counts leftward, so the difference is taken as ship minus shot here and as shot
    // minus ship on the other two axes. With the ship to the left the pull is negative and the
    // leftward speed grows.
    if (homing[0] != 0.0f) velocityX -= homingPull(ship.x - x, homing[0], dt);
    if (homing[1] != 0.0f) velocityY -= homingPull(y - ship.y, homing[1], dt);
    if (homing[2] != 0.0f) velocityZ -= homingPull(z - ship.z, homing[2], dt);
  }
  x -= velocityX * dt;
  y += velocityY * dt;
  z += velocityZ * dt;
  // The edges count only near the play plane, for shots moving outward and on axes without homing:
  // a homing axis may still bring the shot back.
  if (std::fabs(z) < 0.5f) {
    const bool outX = homing[0] == 0.0f && ((x < -15.0f && velocityX > 0.0f) || (x > 15.0f && velocityX < 0.0f));
    const bool outY = homing[1] == 0.0f && ((y < -10.0f && velocityY < 0.0f) || (y > 10.0f && velocityY > 0.0f));
    if (outX || outY) alive = 0;
  }
  if (lifetime < 0.0f) alive = 0;
  // Runs after the expiry checks, so a shot that has just died does no damage.
  collideWithPlayers();
}

void EnemyProjectile::collideWithPlayers() {
  if (alive == 0 || !players) return;
  if (gameState == GS_GAME_OVER_EXPLOSION || gameState == GS_ATTRACT) return;
  // For a shot of size 1 this is 0.2, which gives a reach of 1.2 across and 0.8 up and down from
  // the ship's centre.
  const float b = 0.2f * size;
  for (int32_t i = 0; i < playerCount; ++i) {
    PlayerObj& ship = players[i];
    if (ship.state != PS_ACTIVE) continue;
    if (size > 0.0f && std::fabs(z) < 0.5f && std::fabs(x - ship.x) < b + 1.0f && std::fabs(y - ship.y) < b + 0.6f) {
      damagePlayer(ship, damage, 0.2f, 30.0f);
      alive = 0;
      requestSound(SND_HIT28);
    }
  }
}

// The limits keep shots and copies together under about 500 quads: 99 shots with four copies make
// 495, 124 with three make 496, 165 with two make 495 and 249 with one make 498.
int32_t trailDropCount(int32_t shotsDrawnLast) {
  if (shotsDrawnLast < 100) return 0;
  if (shotsDrawnLast < 125) return 1;
  if (shotsDrawnLast < 166) return 2;
  if (shotsDrawnLast < 250) return 3;
  return 4;
}

void drawEnemyProjectile(const EnemyProjectile& shot, int32_t dropCount) {
  glPushMatrix();
  glTranslatef(shot.x, shot.y, shot.z - 20.0f);
  if (shot.isHoming())
    glColor4ub(255, 0, 255, 255);
  else
    glColor4ub(255, 0, 0, 255);
  drawMeshCulled(shot.model, shot.size, shot.x, shot.y, shot.z);
  glPopMatrix();
  // The trail copies shrink with age; under load the oldest are left out.
  static const float kTrailScale[4] = {0.75f, 0.5f, 0.375f, 0.25f};
  for (int i = 0; i < 4; ++i) {
    // With dropCount 1 the loop stops at i = 3 and leaves out the oldest copy; with 4 it stops at
    // once.
    if (dropCount >= 4 - i) break;
    glPushMatrix();
    glTranslatef(shot.trail[i].x, shot.trail[i].y, shot.trail[i].z - 20.0f);
    drawMeshCulled(shot.model, kTrailScale[i] * shot.size, shot.x, shot.y, shot.z);
    glPopMatrix();
  }
}

void EnemyProjectile::draw() { drawEnemyProjectile(*this, 0); }

void drawEnemyBullets(GameObj* list, int pass) {
  if (pass == 1) {
    // Only pass 1 turns the counters over, so both passes of a frame use the same drop count and
    // pass 2 adds to the same total.
    enemyShotsDrawnLast = enemyShotsDrawn;
    enemyShotsDrawn = 0;
  }
  const int32_t dropCount = trailDropCount(enemyShotsDrawnLast);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindTexture(GL_TEXTURE_2D, textures[TEX_STAR]);
  for (GameObj* obj = list; obj; obj = obj->next) {
    const bool behind = obj->z <= -1.0f;
    // A shot at exactly z = -1 counts as behind; the test puts each shot in one of the two passes.
    if (behind != (pass == 1)) continue;
    ++enemyShotsDrawn;
    drawEnemyProjectile(*static_cast<const EnemyProjectile*>(obj), dropCount);
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}
