/*
 * Drops power-ups, moves them, gives their effect to ships that touch them and draws them, all
 * through the powerUps list. dropPowerUp rolls for a drop and adds an object; updatePowerUps moves
 * each one, and its update tests for a pickup, whose effect changes the ship. drawPowerUps goes
 * over the list twice, first for the models and then for the glow, with powerUpGlowPass telling
 * draw which is running. initPowerUpMeshes must come before buildPowerUpLists, which compiles the
 * meshes the objects refer to.
 */
#include "world/powerups.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "audio/sound.h"
#include "core/game_state.h"
#include "core/net_link.h"
#include "core/random.h"
#include "render/meshes.h"
#include "render/models/powerup_models.h"
#include "render/textures.h"
#include "world/game_setup.h"
#include "world/net_hooks.h"
#include "world/players.h"

GameObj* powerUps = nullptr;
// Null stands for playerMng.players. An array set here needs kShipCount records, since
// shipsAllowDrop goes through that many.
PlayerObj* dropShips = nullptr;
PlayerObj* pickupShips = nullptr;
uint8_t powerUpGlowPass = 0;
int32_t powerUpMeshes[kPowerUpMeshCount] = {};
int32_t powerUpGlowQuad = 0;

namespace {

constexpr float kFullEnergy = 1000.0f;

// The power-up descriptors, pointed at their data at start-up.
MeshDesc powerUpDescs[kPowerUpModelCount];

// Each compiled mesh: its descriptor and compile scale (descriptor 2 serves twice).
struct PowerUpMeshUse {
  int desc;
  float scale;
};
// kKindMeshes refers to these rows by position, so adding or moving one means changing its numbers
// too.
constexpr PowerUpMeshUse kMeshUses[kPowerUpMeshCount] = {
    {0, 0.75f},  // shield A
    {1, 0.75f},  // shield B
    {10, 0.3f},  // points
    {9, 0.45f},  // speed
    {7, 0.55f},  // refire B
    {6, 0.55f},  // refire A
    {3, 0.75f},  // power B
    {2, 0.75f},  // power A
    {8, 0.5f},   // charge B
    {2, 0.6f},   // charge A
    {4, 0.75f},  // armour A
    {5, 0.75f},  // armour B
};
// Mesh table entries of each kind: A, then B (-1 none).
constexpr int kKindMeshes[kPowerUpKindCount][2] = {{0, 1}, {2, -1}, {3, -1}, {5, 4}, {7, 6}, {9, 8}, {10, 11}};

PlayerObj* dropShipArray() { return dropShips ? dropShips : playerMng.players; }
PlayerObj* pickupShipArray() { return pickupShips ? pickupShips : playerMng.players; }

int32_t pickupSound(int32_t kind) {
  if (kind == PU_SHIELD) return SND_PICKUP_HEALTH;
  return kind == PU_POINTS ? SND_PICKUP_STIMULUS_2 : SND_PICKUP_STIMULUS_1;
}

// The chance, out of 100 (a roll at or below it drops), or -1 for none.
int32_t dropChance() {
  static const int32_t kOnePlayer[3] = {20, 18, 16};
  static const int32_t kTwoPlayers[3] = {40, 36, 32};
  if (difficulty < DIFF_TRAINING || difficulty > DIFF_VETERAN) return -1;
  if (playerCount == 1) return kOnePlayer[difficulty];
  if (playerCount == 2) return kTwoPlayers[difficulty];
  return -1;
}

bool shipsAllowDrop() {
  const PlayerObj* const ships = dropShipArray();
  if (!ships) return false;
  // Both records are tested even with one player, so the unused second ship has to be PS_OUT or
  // PS_ACTIVE. A ship that is flying in, invulnerable or exploding stops drops for both.
  for (int i = 0; i < kShipCount; ++i)
    if (ships[i].state != PS_ACTIVE && ships[i].state != PS_OUT) return false;
  return true;
}

void bindTexture(int32_t slot) { glBindTexture(GL_TEXTURE_2D, textures[slot]); }

void setEmission(float value) {
  const GLfloat emission[] = {value, value, value, 0.0f};
  glMaterialfv(GL_FRONT, GL_EMISSION, emission);
}

}  // namespace

PowerUpObj::PowerUpObj(GameObj*& listRef, int32_t kind0, float x0, float y0, int32_t meshA0, int32_t meshB0)
    : GameObj(listRef), kind(kind0), meshA(meshA0), meshB(meshB0) {
  x = x0;
  y = y0;
  z = 0.0f;
  // The pulse is worked out from rotX, so a random start keeps power-ups from glowing in step.
  rotX = static_cast<float>(randomValue() % 360);
}

void PowerUpObj::update(float dt) {
  if (alive != 1) return;
  rotX += 3.75f * dt;
  x -= 0.1f * dt;
  // Swings between 0 and 0.8. The sine takes radians, so one cycle is about 126 units of rotX, or
  // 33.5 units of dt.
  pulse = 0.4f * std::sin(0.05f * rotX) + 0.4f;
  if (x <= -15.0f) alive = 0;
  checkPickup();
}

void PowerUpObj::checkPickup() {
  PlayerObj* const ships = pickupShipArray();
  // Pickup ends at x -11, ahead of the removal at -15.
  if (!ships || !(x > -11.0f)) return;
  for (int i = 0; i < playedShipCount(); ++i) {
    PlayerObj& ship = ships[i];
    if (!isShipFlying(ship) || !(std::fabs(x - ship.x) < 1.4f) || !(std::fabs(ship.y - y) < 0.8f)) continue;
    applyPowerUpEffect(ship, kind);
    // The cap sits here, after the effect, because applyPowerUpEffect adds energy without a limit
    // of its own.
    ship.hyperEnergy = std::min(ship.hyperEnergy, kFullEnergy);
    ship.score += 10.0f;
    alive = 0;  // a second ship touching it this frame still collects it
  }
}

void applyPowerUpEffect(PlayerObj& ship, int32_t kind) {
  switch (kind) {
    // A health of 79 becomes 99, and 80 or more goes to 100, so it can't pass full.
    case PU_SHIELD: ship.health = ship.health >= 80.0f ? 100.0f : ship.health + 20.0f; break;
    case PU_POINTS:
      ship.score += 40.0f;
      if (gameMode == GM_ENHANCED && modeVariant == 1)
        ship.hyperEnergy += 120.0f;
      else if (level >= 5)
        ship.hyperEnergy += 80.0f;
      break;
    default:
      // The kind goes straight through as addUpgradeLevel's number. When that refuses, as at level
      // 5 of the upgrade, the pickup turns into energy from game level 5 on.
      if (!addUpgradeLevel(ship, kind) && level >= 5) ship.hyperEnergy += 50.0f;
      break;
  }
  requestSound(pickupSound(kind));
}

int32_t powerUpKindForRoll(int32_t k) {
  // k runs from 0 to 99. Outside Enhanced, 30 rolls give a shield, 10 give points and each of the
  // five upgrades gets 12.
  if (gameMode == GM_ENHANCED) return k >= 50 ? PU_POINTS : PU_SHIELD;
  if (k < 30) return PU_SHIELD;
  if (k < 40) return PU_POINTS;
  if (k < 52) return PU_SPEED;
  if (k < 64) return PU_REFIRE;
  if (k < 76) return PU_POWER;
  if (k < 88) return PU_CHARGE;
  return PU_ARMOR;
}

void powerUpMeshesOf(int32_t kind, int32_t& meshA, int32_t& meshB) {
  meshA = meshB = 0;
  if (kind < 0 || kind >= kPowerUpKindCount) return;
  meshA = powerUpMeshes[kKindMeshes[kind][0]];
  if (kKindMeshes[kind][1] >= 0) meshB = powerUpMeshes[kKindMeshes[kind][1]];
}

void dropPowerUp(float x, float y, float z) {
  if (gameMode == GM_CLASSIC) return;
  // Integer division counts whole kills per level: at level 3, 119 kills give 39 and still allow
  // drops, while 120 give 40 and end them. Testing level first avoids dividing by zero.
  if (gameMode == GM_MISSION && level > 0 && killCount / level >= 40) return;
  if (y > 7.0f || y < -5.0f || z > 0.5f || z < -0.5f) return;
  if (!shipsAllowDrop()) return;
  const int32_t chance = dropChance();
  // The comparison lets the chance itself through: with 20, the rolls 0 to 20 drop, 21 of 100.
  if (chance < 0 || randomValue() % 100 > chance) return;
  const int32_t kind = powerUpKindForRoll(randomValue() % 100);
  int32_t meshA = 0, meshB = 0;
  powerUpMeshesOf(kind, meshA, meshB);
  PowerUpObj* const powerUp = new PowerUpObj(powerUps, kind, x, y, meshA, meshB);
  if (netMode == NM_SERVER) netHooks.reportPowerUp(powerUp);
}

float extraLifeThreshold(const PlayerObj& ship) {
  // With difficulty 1 in Mission, c is 1000 + 500 + 500 = 2000, so the lives come above 2000,
  // 4000, 6000 and so on.
  float c = 1000.0f + 500.0f * static_cast<float>(difficulty);
  if (gameMode == GM_MISSION && difficulty > DIFF_TRAINING) c += 500.0f;
  return c * static_cast<float>(ship.extraLivesAwarded + 1);
}

void updatePowerUps(float dt) {
  if (gameMode == GM_CLASSIC || gameState == GS_PAUSED) return;
  updateObjList(powerUps, dt, powerUps);
  if (!playerMng.players) return;
  for (int i = 0; i < playedShipCount(); ++i) {
    PlayerObj& ship = playerMng.players[i];
    // A ship gains at most one life in a call: the award raises the threshold, and a score beyond
    // the next one too is served on the following call.
    if (!(ship.score > extraLifeThreshold(ship))) continue;
    ship.lives += 1;
    ship.extraLivesAwarded += 1;
    requestSound(SND_PICKUP_STIMULUS_2);
  }
}

void initPowerUpMeshes() {
  for (int i = 0; i < kPowerUpModelCount; ++i) powerUpDescs[i] = powerUpModelMesh(i);
}

void buildPowerUpLists() {
  for (int i = 0; i < kPowerUpMeshCount; ++i)
    compileScaledMesh(powerUpDescs[kMeshUses[i].desc], kMeshUses[i].scale, powerUpMeshes[i]);
  compileQuadMesh(powerUpGlowQuad, -1.0f, -1.0f, 1.0f, 1.0f, 0.0f, 0.1f, 0.9f);
  // Power-ups already on screen keep their look after a window re-create.
  for (GameObj* obj = powerUps; obj; obj = obj->next) {
    PowerUpObj& powerUp = *static_cast<PowerUpObj*>(obj);
    powerUpMeshesOf(powerUp.kind, powerUp.meshA, powerUp.meshB);
  }
}

void PowerUpObj::draw() {
  if (alive != 1) return;
  glPushMatrix();
  glTranslatef(x, y, -20.0f);
  if (powerUpGlowPass) {
    drawMeshCulled(powerUpGlowQuad, pulse * 0.5f + 0.9f, x, y, z);
    glPopMatrix();
    return;
  }
  drawPowerUpModel(kind, pulse, rotX, meshA, meshB, x, y, z);
  glPopMatrix();
}

void drawPowerUpModel(int32_t kind, float emission, float spin, int32_t meshA, int32_t meshB, float x, float y,
                      float z) {
  // The model's turns are left on the current matrix, so the caller has to push and pop around the
  // call.
  setEmission(emission);
  const float a = spin;
  switch (kind) {
    case PU_SHIELD:
      glPushMatrix();
      glRotatef(0.5f * a, 0.0f, 1.0f, 0.0f);
      bindTexture(TEX_RED);
      drawMeshCulled(meshA, 1.0f, x, y, z);
      glPopMatrix();
      // With the first half-speed turn popped, mesh B spins at the full rate on its own.
      glRotatef(a, 0.0f, 1.0f, 0.0f);
      bindTexture(TEX_LRED);
      drawMeshCulled(meshB, 1.0f, x, y, z);
      break;
    case PU_POINTS:
      glRotatef(2.0f * a, 1.0f, 1.0f, 1.0f);
      bindTexture(TEX_WHITE);
      drawMeshCulled(meshA, 1.0f, x, y, z);
      break;
    case PU_SPEED:
      glRotatef(2.0f * a, 0.0f, 1.0f, 0.0f);
      bindTexture(TEX_ORANGE);
      drawMeshCulled(meshA, 1.0f, x, y, z);
      break;
    case PU_REFIRE:
      glRotatef(2.0f * a, 0.0f, 1.0f, 0.0f);
      bindTexture(TEX_BLUE);
      drawMeshCulled(meshB, 1.0f, x, y, z);
      glRotatef(2.0f * a, 1.0f, 0.0f, 0.0f);
      bindTexture(TEX_LBLUE);
      drawMeshCulled(meshA, 1.0f, x, y, z);
      break;
    case PU_POWER:
      glPushMatrix();
      glRotatef(a, 1.0f, 1.0f, 1.0f);
      bindTexture(TEX_RED);
      drawMeshCulled(meshB, 1.0f, x, y, z);
      bindTexture(TEX_YELLOW);
      // The same mesh serves as the small core here, at 0.3, and as the full-size ring below.
      drawMeshCulled(meshA, 0.3f, x, y, z);
      glPopMatrix();
      // The ring around the core, faint through blending.
      glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
      glEnable(GL_BLEND);
      glColor4ub(255, 255, 255, 1);
      drawMeshCulled(meshA, 1.0f, x, y, z);
      glColor4ub(255, 255, 255, 255);
      glDisable(GL_BLEND);
      break;
    case PU_CHARGE:
      glRotatef(a, 0.0f, 1.0f, 0.0f);
      bindTexture(TEX_LGRAY);
      drawMeshCulled(meshB, 1.0f, x, y, z);
      glRotatef(a, 1.0f, 1.0f, 1.0f);
      bindTexture(TEX_RED);
      drawMeshCulled(meshA, 1.0f, x, y, z);
      break;
    default:  // PU_ARMOR
      glRotatef(0.5f * a, 0.0f, 1.0f, 0.0f);
      bindTexture(TEX_DYELLOW);
      drawMeshCulled(meshA, 1.0f, x, y, z);
      // Adds to the half turn above: with a at 40, mesh A stands at 20 degrees and mesh B at 60.
      glRotatef(a, 0.0f, 1.0f, 0.0f);
      bindTexture(TEX_YELLOW);
      drawMeshCulled(meshB, 1.0f, x, y, z);
      break;
  }
  // Emission is material state, so without this the glow would carry over to later lit models.
  setEmission(0.0f);
}

void drawPowerUps() {
  if (gameMode == GM_CLASSIC || !powerUps) return;
  glEnable(GL_LIGHTING);
  glEnable(GL_MULTISAMPLE);
  glEnable(GL_CULL_FACE);
  powerUpGlowPass = 0;
  for (GameObj* obj = powerUps; obj; obj = obj->next)
    if (obj->alive == 1) obj->draw();
  glDisable(GL_LIGHTING);
  glDisable(GL_MULTISAMPLE);
  glDisable(GL_CULL_FACE);
  // Without the depth test the glows draw over whatever is already there, models included.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  bindTexture(TEX_STAR);
  glColor4ub(96, 96, 96, 255);
  powerUpGlowPass = 1;
  for (GameObj* obj = powerUps; obj; obj = obj->next) obj->draw();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glColor4ub(255, 255, 255, 255);
}
