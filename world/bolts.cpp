/*
 * Turns the fire buttons into bolts and carries them through flight, hits and drawing. An update
 * goes ship by ship: fire or charge, move the bolts, then trade their power against the health of
 * enemies and boss. The ship's charge links the parts: it picks the bolt on release and also
 * drives the glow and the particles streaming in. Bolts and particles are created straight into
 * lists held by the ship or the bolt, and an object whose alive is not 1 is passed over by hit
 * tests and drawing. The draw functions run apart from the updates and leave the charge and the
 * positions as they find them.
 */
#include "world/bolts.h"

#include <epoxy/gl.h>

#include <cmath>
#include <limits>

#include "audio/sound.h"
#include "core/game_state.h"
#include "core/net_link.h"
#include "core/random.h"
#include "render/meshes.h"
#include "render/textures.h"
#include "world/boss.h"
#include "world/cutscenes.h"
#include "world/enemy_manager.h"
#include "world/explosions.h"
#include "world/game_setup.h"
#include "world/level_script.h"
#include "world/net_hooks.h"
#include "world/shake.h"
#include "world/ship_control.h"

namespace {

// A bolt that reaches this x is dead, whether or not it hit something.
constexpr float kBoltEndX = 15.0f;
constexpr float kAnimCycle = 6.0f;

void fireBolt(PlayerObj& ship, int32_t kind, float power) {
  // The constructor receives the ship's list by reference, so the new pointer is not kept here.
  // Kinds start at 1 and the mesh arrays at 0, hence kind - 1.
  new PlayerProjectile(ship.x + 0.75f, ship.shots, ship.index, ship.y, power, kind, ship.shotMeshes[kind - 1],
                       ship.shotGlowMeshes[kind - 1]);
}

void fireNormalBolt(PlayerObj& ship) {
  fireBolt(ship, BK_NORMAL, ship.powerMul);
  requestSound(SND_FIRE_WEAPON_TYPE_E);
}

// The charge picks the bolt: below 60 normal, below 120 charge, from there super. A charge of 75
// with both multipliers at 1 fires power 8, or 12 in training, and sets a cooldown of 20. The
// charge must end at 0, because updatePlayerFiring starts a normal shot or a new charge-up from
// exactly 0.
void releaseCharge(PlayerObj& ship) {
  stopChargeSound();
  const bool training = difficulty == DIFF_TRAINING;
  // For ship 1 on the server the knockback also goes through the net hooks, as 1 or 2, the same
  // number as moveRecovery.
  const bool remoteShip = netMode == NM_SERVER && ship.index == 1;
  if (ship.charge < kChargeBoltLevel) {
    fireNormalBolt(ship);
    ship.fireCooldown = 10.0f / ship.refireMul;
  } else if (ship.charge < kSuperChargeLevel) {
    fireBolt(ship, BK_CHARGE, ship.powerMul * (training ? 12.0f : 8.0f));
    ship.fireCooldown = 20.0f / ship.refireMul;
    ship.moveRecovery = 1;
    ship.knockback = 0.25f;
    requestSound(SND_FIRE_WEAPON_TYPE_A);
    if (remoteShip) netHooks.reportKnockback(1);
  } else {
    fireBolt(ship, BK_SUPER, ship.powerMul * (training ? 25.0f : 18.0f));
    shakeTimer = 1.0f;
    ship.knockback = 0.4f;
    ship.moveRecovery = 2;
    requestSound(SND_SUPER_CHARGE_BOLT);
    ship.fireCooldown = 30.0f / ship.refireMul;
    if (remoteShip) netHooks.reportKnockback(2);
  }
  ship.charge = 0.0f;
}

// Power against health: a bolt that may pass through keeps what the kill left over.
void tradePower(PlayerProjectile& bolt, float& health, bool passesThrough) {
  // Power 8 against health 3 leaves a passing bolt 5 and the target 0. Against health 10 the bolt
  // is spent and 2 remains. Equal values take the second branch, which ends both. A bolt that may
  // not pass can push health below 0, so callers test for 0 or less.
  if (health < bolt.power && passesThrough) {
    bolt.power -= health;
    health = 0.0f;
  } else {
    health -= bolt.power;
    bolt.power = 0.0f;
  }
}

void endSpentBolt(PlayerProjectile& bolt) {
  // A bolt with power left flies on without the impact sound.
  if (bolt.power > 0.0f) return;
  // The bolt is only marked here, since hitTestPlayerShots is still walking the list that holds
  // it.
  bolt.alive = 0;
  requestSound(SND_SHOTS_IMPACT_ENEMY_SHIP);
}

void hitEnemies(PlayerObj& ship, PlayerProjectile& bolt, float half) {
  // The walk stops once the bolt is spent. One that passes through goes on to the next enemy with
  // its remaining power, so a single update can kill several.
  for (GameObj* obj = enemyMng.enemies; obj && bolt.alive == 1; obj = obj->next) {
    if (obj->alive != 1) continue;
    EnemyObj& enemy = *static_cast<EnemyObj*>(obj);
    // Half the enemy's size plus half the bolt's: size 2 and a charge bolt give 1 + 1 = 2 in x and
    // y. Depth is compared with the enemy's full size instead.
    const float e = enemy.size * 0.5f + half;
    if (!(std::fabs(enemy.x - bolt.x) < e && std::fabs(bolt.y - enemy.y) < e && std::fabs(enemy.z) < enemy.size))
      continue;
    enemy.hitFlash->start(4.0f);
    tradePower(bolt, enemy.health, bolt.kind > BK_NORMAL);
    // Paid for the hit itself; a kill adds killScore on top. A bolt scores on an enemy once, since
    // it is either spent or leaves the enemy dead.
    ship.score += enemy.hitScore;
    if (enemy.health <= 0.0f) {
      // With 2 the enemy stays in the list but is skipped by the test above, so later bolts pass
      // it.
      enemy.alive = 2;
      ship.score += enemy.killScore;
      // Kills do not count while a mission's level script is active.
      if (!(gameMode == GM_MISSION && levelScriptActive)) killCount += 1;
    }
    endSpentBolt(bolt);
  }
}

void hitBoss(PlayerObj& ship, PlayerProjectile& bolt, float half) {
  BossObj* const boss = enemyMng.boss;
  if (!boss || bolt.alive != 1 || (boss->state != BS_ENTERING && boss->state != BS_FIGHTING)) return;
  const float e = boss->size * 0.5f + half;
  // The state is tested again here, so a boss still sliding in takes no damage.
  if (!(std::fabs(boss->x - bolt.x) < e && boss->state == BS_FIGHTING && std::fabs(bolt.y - boss->y) < e &&
        std::fabs(boss->z) < 1.0f))
    return;
  boss->hitFlash->start(4.0f);
  // Here a normal bolt may pass through as well, if it has more power than the boss has health.
  tradePower(bolt, boss->health, true);
  ship.score += 1.0f;
  if (boss->health <= 0.0f) {
    // Emptying the lists is possible here because hitEnemies has finished its walk. The boss's own
    // state is left alone: updateBoss sees the health and pays the kill score.
    clearObjList(enemyMng.enemies, enemyMng.enemies);
    clearObjList(enemyMng.bullets, enemyMng.bullets);
    enemyMng.squadCount = 0;
    enemyMng.squadKind = 0;
  }
  endSpentBolt(bolt);
}

}  // namespace

PlayerProjectile::PlayerProjectile(float x0, GameObj*& listRef, int32_t ownerIndex, float y0, float power0,
                                   int32_t kind0, int32_t mesh0, int32_t glowMesh0)
    : GameObj(listRef), power(power0), kind(kind0), owner(ownerIndex), mesh(mesh0), glowMesh(glowMesh0) {
  x = x0;
  y = y0;
  // Fixed when the bolt is made: with particles at 2 a dot comes every 0.333 units. A bolt made
  // with particles off gets no trail even if they are turned on during its flight.
  trailPeriod = particles > 0.0f ? 1.0f / (particles * 1.5f) : std::numeric_limits<float>::infinity();
  // Reported last, when position and power are set and the hook can read the whole bolt.
  if (netMode == NM_SERVER) netHooks.reportPlayerShot(this);
}

// The bolt owns its trail, so the remaining dots go with it.
PlayerProjectile::~PlayerProjectile() { clearObjList(trail, trail); }

void PlayerProjectile::update(float dt) {
  if (alive == 0) return;
  // Half a unit per unit of dt: a bolt starting at x -5 needs 40 units to reach the end.
  x += 0.5f * dt;
  animPhase = advanceAnimPhase(animPhase, dt);
  if (x >= kBoltEndX) alive = 0;
  emitTrail(dt);
}

void PlayerProjectile::emitTrail(float dt) {
  if (particles <= 0.0f) return;
  trailTimer += dt;
  // A long step can owe several dots, and the rest carries over: with particles at 1 the period is
  // 0.667, so a dt of 1 adds one dot and keeps 0.333.
  while (trailTimer > trailPeriod) {
    trailTimer -= trailPeriod;
    // Both numbers run from 0 to 99 and are scaled to a box for the kind. A normal dot lands 1 to
    // 1.33 behind the bolt and within 0.125 of its line, a super dot up to 0.62 behind and within
    // 0.625.
    const float r1 = static_cast<float>(randomValue() % 100);
    const float r2 = static_cast<float>(randomValue() % 100);
    float dotX = x, dotY = y;
    switch (kind) {
      case BK_NORMAL:
        dotX = x - r1 * 0.0033333334f - 1.0f;
        dotY = y + r2 * 0.0025f - 0.125f;
        break;
      case BK_CHARGE:
        dotX = x - r1 * 0.0037500937f;
        dotY = y + r2 * 0.0075001875f - 0.375f;
        break;
      default:
        dotX = x - r1 * 0.00625f;
        dotY = y + r2 * 0.0125f - 0.625f;
        break;
    }
    new BulletParticle(trail, dotX, dotY, kind, glowMesh);
  }
  // The dots move only from here, so they stand still if the bolt is not updated. New ones get
  // their first step at once.
  updateObjList(trail, dt, trail);
}

BulletParticle::BulletParticle(GameObj*& listRef, float x0, float y0, int32_t kind0, int32_t mesh0)
    : GameObj(listRef), kind(kind0), mesh(mesh0) {
  x = x0;
  y = y0;
}

void BulletParticle::update(float dt) {
  fade -= 0.025f * dt;
  // The fade doubles as speed. A dot starts as fast as the bolt, at 0.5, then slows and drops
  // behind until it dies after 20 units.
  x += fade * dt;
  // 0.5 x 510 is 255, full opacity. The test keeps a negative fade out of the conversion to an
  // unsigned byte.
  alpha = fade > 0.0f ? static_cast<uint8_t>(fade * 510.0f) : 0;
  if (fade <= 0.0f) alive = 0;
}

ChargeParticle::ChargeParticle(GameObj*& listRef, float distance0, float speed0, int32_t mesh0)
    : GameObj(listRef), distance(distance0), speed(speed0), mesh(mesh0) {
  // Two angles from 0 to 6.27 radians give a direction of length 1, so the offset's length is the
  // distance itself.
  const float phi = static_cast<float>(randomValue() % 628) * 0.01f;
  const float theta = static_cast<float>(randomValue() % 628) * 0.01f;
  dirX = std::cos(phi) * std::sin(theta);
  dirY = std::sin(phi) * std::sin(theta);
  dirZ = std::cos(theta);
  // Start on the shell, so a particle drawn before its first update is not at the centre.
  offsetX = dirX * distance;
  offsetY = dirY * distance;
  offsetZ = dirZ * distance;
}

void ChargeParticle::update(float dt) {
  distance -= speed * dt;
  offsetX = dirX * distance;
  offsetY = dirY * distance;
  offsetZ = dirZ * distance;
  // Past the centre the distance turns negative and would carry the particle out on the other
  // side.
  if (distance < 0.0f) alive = 0;
}

WeaponChargeParticle::WeaponChargeParticle(GameObj*& listRef, float distance0, float speed0, int32_t mesh0)
    : ChargeParticle(listRef, distance0, speed0, mesh0) {
  // Drawn once and kept, so the particle does not shake. drawWeaponParticles uses it as the x
  // shift in its hyper pass.
  jitter = static_cast<float>(randomValue() % 100) * 0.02f - 1.0f;
}

BoostChargeParticle::BoostChargeParticle(GameObj*& listRef, int32_t player0, float distance0, float speed0,
                                         int32_t mesh0)
    : ChargeParticle(listRef, distance0, speed0, mesh0), player(player0) {}

void stopChargeSound() { soundRequests[soundRequestIndex(SND_BUILD_UP_BLAST_CHARGE)] = -1; }

float chargeCap(const PlayerObj& ship) {
  const bool lightClass = ship.shipClass == SC_A1 || ship.shipClass == SC_A2;
  if (lightClass || (level <= 2 && modeVariant == 0)) return kChargeBoltLevel;
  return kSuperChargeLevel;
}

void updatePlayerFiring(PlayerObj& ship, const ControlState& control) {
  const float dt = ship.dt;
  // Comes before the flying test, so a ship that cannot fire can still set its request.
  if (ship.state == PS_OUT && isFire1Pressed(ship, control)) ship.lifeRequest = true;
  if (!isShipFlying(ship)) return;

  // With refireMul 1 and a dt of 3 the bolts come 9, 9 and 6 units apart, 8 on average. A charge
  // under way blocks this branch, so fire1 cannot interrupt it.
  if (isFire1Pressed(ship, control) && ship.fireCooldown <= 0.0f && ship.charge == 0.0f) {
    // The remainder below 0 carries over and the firing frame counts down as
    // well, so a held button fires one bolt per 8 / refireMul units at any step.
    ship.fireCooldown += 8.0f / ship.refireMul - dt;
    fireNormalBolt(ship);
    // A bolt in hyper costs 1.5 energy. The test keeps the energy above 0, so the last bit is not
    // spent here.
    if (ship.hyperActive && ship.hyperEnergy > 1.5f) ship.hyperEnergy -= 1.5f;
  } else if (ship.fireCooldown > 0.0f) {
    ship.fireCooldown -= dt;
  } else {
    // Without a shot the remainder is dropped; idle time does not add up to a burst.
    ship.fireCooldown = 0.0f;
  }

  // This runs after the cooldown step above. With both buttons held, the frame in which the
  // cooldown runs out starts a charge, and from then on the charge holds fire1 back.
  if (isFire2Pressed(ship, control) && ship.fireCooldown <= 0.0f && !ship.hyperActive) {
    if (ship.charge == 0.0f) {
      requestSound(SND_BUILD_UP_BLAST_CHARGE);
      ship.animPhase = 0.0f;
    } else if (ship.hyperEnergy <= 250.0f) {
      ship.animPhase = advanceAnimPhase(ship.animPhase, dt);
    }
    // The cap is a threshold, not a clamp: 59.5 plus a step of 1 gives 60.5 and then stops
    // growing.
    if (ship.charge < chargeCap(ship)) ship.charge += ship.chargeMul * dt;
  } else if (ship.charge > 0.0f) {
    // Fire2 let go, or a hyper special set the charge.
    releaseCharge(ship);
  }
}

void hitTestPlayerShots(PlayerObj& ship) {
  for (GameObj* obj = ship.shots; obj; obj = obj->next) {
    if (obj->alive != 1) continue;
    PlayerProjectile& bolt = *static_cast<PlayerProjectile*>(obj);
    // The kind is also the bolt's width, so the half sizes are 0.5, 1 and 1.5.
    const float half = static_cast<float>(bolt.kind) * 0.5f;
    hitEnemies(ship, bolt, half);
    // The boss comes second and meets only the power that the enemies left.
    hitBoss(ship, bolt, half);
  }
}

void updatePlayerShots() {
  if (netMode == NM_CLIENT) return;  // the client shows the server's bolts
  checkLifeRequests(playerMng);
  for (int i = 0; i < playedShipCount(); ++i) {
    PlayerObj& ship = playerMng.players[i];
    if (gameState != GS_PAUSED) {
      // Classic fires beams, never bolts.
      if (introCutsceneRequest == 0 && gameMode != GM_CLASSIC) updatePlayerFiring(ship, shipControls(i));
      // Moving follows firing, so a new bolt takes its first step before it is tested for hits.
      updateObjList(ship.shots, ship.dt, ship.shots);
    }
    hitTestPlayerShots(ship);
  }
}

void spawnChargeParticles(PlayerObj& ship, float radius, float speed, int32_t kind) {
  GameObj*& list = kind == CPK_BOOST ? ship.boostChargeParticles : ship.weaponChargeParticles;
  float outermost = 0.0f;
  for (GameObj* obj = list; obj; obj = obj->next) {
    ChargeParticle& particle = *static_cast<ChargeParticle*>(obj);
    // The radius can be smaller than on the last call. Pulling particles in keeps them inside the
    // new shell.
    if (particle.distance > radius) particle.distance = radius;
    if (particle.alive == 1 && particle.distance > outermost) outermost = particle.distance;
  }
  // With particles off the spacing would be infinite: nothing to add.
  if (particles <= 0.0f) return;
  // With radius 2 and particles at 1 the step is 0.1. If the outermost particle has moved in to
  // 1.75, new ones appear at 1.85 and 1.95; an empty list is filled from the centre out.
  const float step = 0.05f * radius / particles;
  for (int n = 1;; ++n) {
    const float distance = outermost + static_cast<float>(n) * step;
    if (!(distance < radius)) break;
    if (kind == CPK_BOOST)
      new BoostChargeParticle(list, ship.index, distance, speed, playerMng.particleQuad);
    else
      new WeaponChargeParticle(list, distance, speed, playerMng.particleQuad);
  }
}

void updateChargeParticles() {
  if (gameMode == GM_CLASSIC || introCutsceneRequest > 0) return;
  for (int i = 0; i < playedShipCount(); ++i) {
    PlayerObj& ship = playerMng.players[i];
    if (ship.state == PS_FLY_IN || ship.hyperActive) continue;
    if (!(ship.charge > 0.0f || (ship.hyperEnergy > 0.0f && ship.hyperEnergy < 1000.0f))) continue;
    // Runs in a pause too, but there nothing moves inwards, so once the shell is filled no gap
    // opens and nothing is added.
    spawnChargeParticles(ship, 2.0f, 0.15f, CPK_WEAPON);
    if (gameState != GS_PAUSED) updateObjList(ship.weaponChargeParticles, ship.dt, ship.weaponChargeParticles);
  }
}

// The animated-shot frame of a phase: below 2 the first, below 4 the second, else the third.
int animFrame(float phase) { return phase < 2.0f ? 0 : (phase < 4.0f ? 1 : 2); }

float advanceAnimPhase(float phase, float dt) {
  // The loop below also handles a step longer than a whole cycle. A phase of exactly 6 is kept and
  // shows the third frame.
  phase += dt;
  while (phase > kAnimCycle) phase -= kAnimCycle;
  return phase;
}

namespace {

constexpr int32_t kShotTextures[3] = {TEX_ANIMBULLET1, TEX_ANIMBULLET2, TEX_ANIMBULLET3};
constexpr int32_t kShotMasks[3] = {TEX_ANIMBULLET1A, TEX_ANIMBULLET2A, TEX_ANIMBULLET3A};

}  // namespace

int32_t shotTexture(float phase) { return kShotTextures[animFrame(phase)]; }
int32_t shotMaskTexture(float phase) { return kShotMasks[animFrame(phase)]; }

namespace {

void bindTexture(int32_t slot) { glBindTexture(GL_TEXTURE_2D, textures[slot]); }

}  // namespace

void setBoltColour(int32_t kind, int32_t owner) {
  if (kind == BK_NORMAL)
    owner == 0 ? glColor4ub(192, 255, 255, 255) : glColor4ub(0, 64, 255, 255);
  else if (kind == BK_CHARGE)
    glColor4ub(255, 225, 192, 255);
  else
    glColor4ub(255, 128, 0, 255);
}

namespace {

// The steps match releaseCharge, so the glow shows which bolt is ready. Levels 3 and 4 keep the
// middle colour even from 120 on.
void chargeGlowColour(float charge) {
  if (charge < kChargeBoltLevel)
    glColor4ub(128, 200, 255, 64);
  else if (charge < kSuperChargeLevel || level == 3 || level == 4)
    glColor4ub(255, 200, 128, 92);
  else
    glColor4ub(255, 128, 0, 128);
}

void drawChargeGlow(const PlayerObj& ship) {
  glPushMatrix();
  glTranslatef(ship.x, ship.y, -20.0f);
  // Without the depth test the glow shows over the ship. It must be switched on again below, as
  // later drawing relies on it. Blending is expected to be on already.
  glDisable(GL_DEPTH_TEST);
  bindTexture(shotTexture(ship.animPhase));
  chargeGlowColour(ship.charge);
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(-1.1f, -0.775f, 0.0f);
  glTexCoord2f(1.0f, 1.0f);
  glVertex3f(1.6f, -0.775f, 0.0f);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(-1.1f, 0.725f, 0.0f);
  glTexCoord2f(1.0f, 0.0f);
  glVertex3f(1.6f, 0.725f, 0.0f);
  glEnd();
  glEnable(GL_DEPTH_TEST);
  glPopMatrix();
}

// One pass over a ship's weapon particles, each at its offset plus (shiftX or its jitter, 0, 0).
void drawWeaponParticles(const PlayerObj& ship, bool hyperPass) {
  for (const GameObj* obj = ship.weaponChargeParticles; obj; obj = obj->next) {
    if (obj->alive != 1) continue;
    const auto& particle = *static_cast<const ChargeParticle*>(obj);
    // 0 on the shell at distance 2 and 255 at the centre. A distance above 2 would turn negative
    // and wrap to a wrong alpha, so this depends on the radius of 2 used by updateChargeParticles.
    const uint8_t alpha = static_cast<uint8_t>(static_cast<int>(255.0f - 127.5f * particle.distance));
    glColor4ub(64, 64, 255, hyperPass ? static_cast<uint8_t>(alpha * 0.4f) : alpha);
    glPushMatrix();
    glTranslatef(particle.offsetX + (hyperPass ? particle.jitter : 1.0f), particle.offsetY, particle.offsetZ);
    // The size grows from 0 to 1 on the way in, together with the alpha.
    drawMesh(particle.mesh, 1.0f - 0.5f * particle.distance);
    glPopMatrix();
  }
}

}  // namespace

void PlayerProjectile::draw() {
  if (alive == 0) return;
  const int frame = animFrame(animPhase);
  glPushMatrix();
  glTranslatef(x, y, z - 20.0f);
  // Darken through the mask, then add the bolt's colour.
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  glColor4ub(255, 255, 255, 255);
  bindTexture(kShotMasks[frame]);
  drawMeshCulled(mesh, 1.0f, x, y, z);
  glBlendFunc(GL_ONE, GL_ONE);
  setBoltColour(kind, owner);
  bindTexture(kShotTextures[frame]);
  drawMeshCulled(mesh, 1.0f, x, y, z);
  // The trail dots and the charge glow fade by alpha, which the plain additive mode ignores, so
  // the mode is changed before they are drawn.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  // The dots hold world positions, so the bolt's translation must be gone before they are drawn.
  glPopMatrix();
  for (GameObj* dot = trail; dot; dot = dot->next)
    if (dot->alive == 1) dot->draw();
}

void BulletParticle::draw() {
  if (alive == 0) return;
  // Bound for the dot itself, because the bolt drawn before it leaves its shot texture bound.
  bindTexture(TEX_PARTICLE);
  if (kind == BK_NORMAL)
    glColor4ub(128, 200, 255, alpha);
  else if (kind == BK_CHARGE)
    glColor4ub(255, 200, 128, alpha);
  else
    glColor4ub(255, 128, 0, alpha);
  glPushMatrix();
  glTranslatef(x, y, z - 20.0f);
  drawMeshCulled(mesh, 1.0f, x, y, z);
  glPopMatrix();
}

void drawPlayerShots() {
  if (gameMode == GM_CLASSIC || !playerMng.players) return;
  glEnable(GL_BLEND);
  for (int i = 0; i < playedShipCount(); ++i) {
    const PlayerObj& ship = playerMng.players[i];
    for (GameObj* bolt = ship.shots; bolt; bolt = bolt->next)
      if (bolt->alive == 1) bolt->draw();
    if (ship.charge > 0.0f && introCutsceneRequest <= 0) drawChargeGlow(ship);
  }
  glDisable(GL_BLEND);
}

void drawChargeParticles() {
  if (gameMode == GM_CLASSIC || introCutsceneRequest > 0 || !playerMng.players) return;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  bindTexture(TEX_PARTICLE);
  for (int i = 0; i < playedShipCount(); ++i) {
    const PlayerObj& ship = playerMng.players[i];
    if (ship.state == PS_FLY_IN || ship.hyperActive) continue;
    glPushMatrix();
    // The particle offsets are relative to the ship, so both passes share this translation.
    glTranslatef(ship.x, ship.y, -20.0f);
    if (ship.charge > 0.0f) drawWeaponParticles(ship, false);
    // Independent of the charge test: a charging ship with some hyper energy draws the same
    // particles twice, the second time dimmer and spread by their jitter.
    if (ship.hyperEnergy > 0.0f && ship.hyperEnergy < 1000.0f) drawWeaponParticles(ship, true);
    glPopMatrix();
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}
