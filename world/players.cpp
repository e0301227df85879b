/*
 * Sets up, resets and draws the two ships held in playerMng, and works out the multipliers, lives
 * and lights that go with them. initPlayerMng allocates the ships; newGame then resets the played
 * ones for a run and picks the speed factors, and preparePlayersForArea puts them back at their
 * start for an area. setPlayersFrameDelta stores the time step that drawing later uses to run down
 * the hit flashes. drawPlayerShips calls placeShip before drawShipModel, because placeShip chooses
 * the mesh scale that a recompile of a dirty ship bakes in.
 */
#include "world/players.h"

#include <epoxy/gl.h>

#include "core/game_state.h"
#include "core/net_link.h"
#include "platform/window.h"
#include "render/layout.h"
#include "render/meshes.h"
#include "render/models/ship_models.h"
#include "render/shaders.h"
#include "render/simple_models.h"
#include "render/textures.h"
#include "world/cutscenes.h"
#include "world/game_setup.h"
#include "world/ship_effects.h"

PlayerMng playerMng;
float playerSpeedFactor = 1.0f;
float enemySpeedFactor = 1.0f;
int32_t shipSelectPlayer = 0;
float flyOffTimer = 0.0f;

namespace {

// The five multipliers of a ship class, in the order speed, refire, power, charge, armour.
struct ClassPreset {
  float speed, refire, power, charge, armor;
};

// Indexed by ShipClass, so the rows have to follow the enum's order. The factors compare with the
// 1.0 that Classic gives every ship.
constexpr ClassPreset kClassPresets[kShipClassCount] = {
    {1.4f, 1.1f, 0.7f, 0.9f, 0.65f},  // SC_A1
    {1.2f, 1.0f, 0.8f, 0.9f, 0.75f},  // SC_A2
    {0.9f, 0.9f, 0.9f, 0.9f, 0.9f},   // SC_A3
    {0.8f, 0.9f, 0.9f, 0.9f, 1.5f},   // SC_B1
    {0.6f, 0.9f, 0.9f, 0.9f, 2.0f},   // SC_B2
    {0.7f, 0.8f, 1.2f, 0.7f, 1.2f},   // SC_AB1
    {0.8f, 0.6f, 1.5f, 0.6f, 0.9f},   // SC_AB2
};

// The speed presets by score category modulo 4: Training, Pilot, Veteran, Turbo.
struct SpeedPreset {
  float player, enemy;
};
constexpr SpeedPreset kClassicSpeeds[4] = {{0.857f, 0.9f}, {1.286f, 1.6f}, {1.286f, 1.7f}, {1.714f, 2.0f}};
constexpr SpeedPreset kOtherSpeeds[4] = {{1.0f, 0.8f}, {1.0f, 1.1f}, {1.0f, 1.15f}, {1.35f, 1.5f}};


// The shared quad slots, refilled by every display-list build; 0 (no mesh) before the first.
int32_t shotMeshSlots[3] = {};
int32_t glowMeshSlots[3] = {};

int32_t validClass(int32_t shipClass) { return shipClass >= 0 && shipClass < kShipClassCount ? shipClass : SC_A3; }

void setMaterialColour(GLenum what, float value) {
  const GLfloat colour[] = {value, value, value, 1.0f};
  glMaterialfv(GL_FRONT, what, colour);
}

// A ship flown by its tracks: its whole pose.
void applyFullPose(const PlayerObj& ship) {
  glTranslatef(ship.x, ship.y, ship.z - 20.0f);
  glRotatef(ship.rotZ, 0.0f, 0.0f, 1.0f);
  glRotatef(ship.rotY, 0.0f, 1.0f, 0.0f);
  glRotatef(ship.rotX, 1.0f, 0.0f, 0.0f);
}

// The ship's matrix for the current game state.
void placeShip(int index) {
  // Multiplies onto the matrix that drawPlayerShips has pushed, and in some states sets
  // playerMng.meshScale as well. A new scale shows only once a ship is recompiled with meshesDirty
  // at 1.
  PlayerObj& ship = playerMng.players[index];
  if (gameState == GS_SHIP_SELECT) {
    if (index == shipSelectPlayer) {
      glLoadIdentity();
      // The scale comes before the translation, so it shrinks the offsets too: -15 in depth
      // becomes -1.5.
      glScalef(0.1f, 0.1f, 0.1f);
      glTranslatef(ship.x, ship.y, -15.0f);
      playerMng.meshScale = 1.0f;
      glRotatef(ship.rotX, 0.0f, 1.0f, 0.0f);
      glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    } else {
      glTranslatef(10.0f, 0.0f, -1.0f);
    }
  } else if (gameState == GS_STAGE_CLEAR) {
    glTranslatef(0.0f, index == 0 ? -4.0f : 4.0f, -15.0f);
    if (models) {
      glTranslatef(0.0f, 0.0f, ship.shipClass == SC_B1 ? -4.0f : -5.0f);
      playerMng.meshScale = 1.0f;
    }
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    // The tilt eases from 5 degrees towards level as the ship leaves: a timer of 2 gives 2.5
    // degrees. Dividing only above 1 keeps the angle from passing 5 and avoids a division by zero.
    glRotatef(flyOffTimer > 1.0f ? 5.0f / flyOffTimer : 5.0f, 0.0f, 0.0f, 1.0f);
    // After the quarter turn about y the ship's x axis points into the screen, so this moves it
    // away from the viewer and, through the tilt, slightly upwards.
    if (flyOffTimer > 0.0f) glTranslatef(flyOffTimer, 0.0f, 0.0f);
  } else if (isPlayerTrackActive(index)) {
    applyFullPose(ship);
  } else if (gameMode == GM_CLASSIC && gameState != GS_STAGE_INTRO && gameState != GS_FLY_OFF) {
    // Classic pins the ship at x -8 and draws only its y and roll; the intro and fly-off are left
    // out so that x shows there.
    glTranslatef(-8.0f, ship.y, -20.0f);
    glRotatef(ship.rotX, 1.0f, 0.0f, 0.0f);
    playerMng.meshScale = 0.4f;
  } else if (netMode == NM_CLIENT) {
    applyFullPose(ship);
    glRotatef(cameraPose.rotX, 1.0f, 0.0f, 0.0f);
    playerMng.meshScale = 0.4f;
  } else {
    glTranslatef(ship.x, ship.y, -20.0f);
    glRotatef(ship.rotX + cameraPose.rotX, 1.0f, 0.0f, 0.0f);
    playerMng.meshScale = 0.4f;
  }
}

// Exploding, waiting and not yet reset ships are hidden only while the state is GS_PLAYING; on
// other screens they show. PS_OUT stays hidden in every state.
bool isShipVisible(const PlayerObj& ship) {
  if (ship.state == PS_FLY_IN || ship.state == PS_INVULNERABLE || ship.state == PS_ACTIVE) return true;
  if (ship.state == PS_OUT) return false;
  return gameState != GS_PLAYING;
}

void drawDetailedShip(PlayerObj& ship, bool shaders) {
  const bool classB = ship.shipClass == SC_B1 || ship.shipClass == SC_B2;
  if (shaders) {
    // Unit 1 takes the normal map and unit 2 the specular map. Unit 0 is made active again because
    // the colour textures bound below must land there.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures[classB ? TEX_SHIP_B_NORM : TEX_SF01_NORM]);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, textures[classB ? TEX_SHIP_B_SPEC : TEX_SF01_SPEC]);
    glActiveTexture(GL_TEXTURE0);
  }
  glBindTexture(GL_TEXTURE_2D, textures[classB ? TEX_SHIP_B : TEX_SF01]);
  setMaterialColour(GL_SPECULAR, 0.5f);
  glMaterialf(GL_FRONT, GL_SHININESS, 15.0f);
  drawMesh(ship.hullMesh, 1.0f);
  glBindTexture(GL_TEXTURE_2D, textures[TEX_DGRAY]);
  setMaterialColour(GL_SPECULAR, 0.5f);
  glMaterialf(GL_FRONT, GL_SHININESS, 15.0f);
  drawMesh(ship.cockpitMesh, 1.0f);
  setMaterialColour(GL_SPECULAR, 0.0f);
  if (ship.hitFlash->time > 0.0f) drawMeshGlowing(ship.hullMesh, 1.0f);
}

void drawSimpleShip(const PlayerObj& ship) {
  glCallList(simpleShipList);
  if (ship.hitFlash->time <= 0.0f) return;
  setMaterialColour(GL_EMISSION, 1.0f);
  glEnable(GL_BLEND);
  glCallList(simpleShipList);
  glDisable(GL_BLEND);
  setMaterialColour(GL_EMISSION, 0.0f);
}

void drawShipModel(int index, bool shaders) {
  PlayerObj& ship = playerMng.players[index];
  // The countdown runs here, so a ship that drawPlayerShips skips as invisible keeps its flash
  // time until it is drawn again.
  ship.hitFlash->countDown(playerMng.dt);
  if (!models) {
    drawSimpleShip(ship);
    return;
  }
  // The recompile waits for the draw, after placeShip has set the scale for the current screen.
  // Clearing the flag keeps it from happening every frame.
  if (ship.meshesDirty == 1) {
    rebuildShipMeshes(index);
    ship.meshesDirty = 0;
  }
  drawDetailedShip(ship, shaders);
}

template <typename T>
T byDifficulty(T training, T pilot, T veteran) {
  if (difficulty == DIFF_TRAINING) return training;
  return difficulty == DIFF_PILOT ? pilot : veteran;
}

int32_t startingLives() {
  if (gameMode == GM_MISSION) return byDifficulty(5, 3, 3);
  if (gameMode == GM_ENHANCED) return byDifficulty(5, 2, 1);
  return byDifficulty(10, 3, 2);
}

// Overwrites all five multipliers, so upgrades and hyper bonuses held before are dropped. With an
// extra of 0.1, SC_A1 gets a speed of 1.5 and an armour of 0.75.
void setMultipliers(PlayerObj& ship, const ClassPreset& preset, float extra) {
  ship.speedMul = preset.speed + extra;
  ship.refireMul = preset.refire + extra;
  ship.powerMul = preset.power + extra;
  ship.chargeMul = preset.charge + extra;
  ship.armorMul = preset.armor + extra;
}

void clearBeams(PlayerObj& ship) {
  ship.wideBeamTimer = ship.laserTimer = ship.omegaTimer = 0.0f;
  ship.laserRequest = ship.wideBeamRequest = ship.omegaRequest = 0;
}

}  // namespace

PlayerObj::PlayerObj() : hitFlash(new FlashTimer) {}

PlayerObj::~PlayerObj() {
  clearObjList(shots, shots);
  clearObjList(weaponChargeParticles, weaponChargeParticles);
  clearObjList(boostChargeParticles, boostChargeParticles);
  while (debris) {
    DebrisNode* const following = debris->next;
    delete debris;
    debris = following;
  }
  clearExhaustTrail(*this);
  delete hitFlash;
}

void initPlayerMng() {
  playerMng.players = new PlayerObj[2];
  playerMng.laserDamage = 0.9f;
  playerMng.wideBeamDamage = 0.3f;
  playerMng.omegaDamage = 0.27f;
  playerMng.shotMeshes = shotMeshSlots;
  playerMng.glowMeshes = glowMeshSlots;
  for (int i = 0; i < 2; ++i) {
    playerMng.players[i].shotMeshes = playerMng.shotMeshes;
    playerMng.players[i].shotGlowMeshes = playerMng.glowMeshes;
  }
  initShipMeshTables();
}

// The clamp keeps loops over the ships inside the two allocated records: a playerCount of -1 gives
// 0 and 3 gives 2.
int32_t playedShipCount() {
  if (playerCount < 0) return 0;
  return playerCount > 2 ? 2 : playerCount;
}

float runScore() {
  float score = playerMng.players[0].score;
  if (playerCount == 2) score += playerMng.players[1].score;
  return score;
}

bool isShipFlying(const PlayerObj& ship) { return ship.state == PS_INVULNERABLE || ship.state == PS_ACTIVE; }

void setPlayersFrameDelta(float dt) {
  playerMng.dt = dt;
  if (!playerMng.players) return;
  for (int i = 0; i < playedShipCount(); ++i) playerMng.players[i].dt = dt;
}

void newGame(PlayerMng& mng, int32_t category) {
  for (int i = 0; i < playedShipCount(); ++i) resetPlayerForNewGame(i, mng.players[i]);
  clearPlayerShots(mng);
  // The remainder keeps the sign of the category, so -1 stops here with the speed factors
  // unchanged, though the ships are already reset. Category 6 gives row 2, which in Classic is
  // 1.286 for players and 1.7 for enemies.
  const int32_t preset = category % 4;
  if (preset < 0) return;
  const SpeedPreset& speeds = gameMode == GM_CLASSIC ? kClassicSpeeds[preset] : kOtherSpeeds[preset];
  playerSpeedFactor = speeds.player;
  enemySpeedFactor = speeds.enemy;
}

// Reads the global mode, variant and difficulty, which must be set before the call. shipClass is
// left as chosen, and the multipliers outside Classic come from it.
void resetPlayerForNewGame(int32_t index, PlayerObj& ship) {
  ship.index = index;
  ship.difficulty = difficulty;
  ship.mode = gameMode;
  ship.y = index == 0 ? 0.0f : 2.0f;
  ship.x = -15.0f;
  ship.rotX = 0.0f;

  ship.state = PS_ACTIVE;
  ship.meshesDirty = 1;
  ship.chain = ship.chainHit = ship.specialAmmo = 0;
  ship.moveFactor = 1.0f;
  ship.moveRecovery = 0;
  ship.moveRecoveryTimer = 0.0f;
  ship.lifeRequest = false;

  ship.lives = startingLives();
  ship.score = (gameMode == GM_CLASSIC && modeVariant == 1) ? byDifficulty(500.0f, 200.0f, 0.0f) : 0.0f;

  ship.health = 100.0f;
  ship.extraLivesAwarded = ship.hitState = 0;
  ship.fireCooldown = ship.charge = ship.hyperEnergy = 0.0f;
  // No endHyperMode is needed, as setMultipliers below overwrites the boosted values.
  ship.hyperActive = 0;
  *ship.hitFlash = FlashTimer{};
  clearObjList(ship.weaponChargeParticles, ship.weaponChargeParticles);
  clearBeams(ship);

  ship.chargeBonusGiven = false;
  if (gameMode == GM_CLASSIC) {
    // Classic keeps the upgrade levels of the previous run.
    setMultipliers(ship, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, 0.0f);
    return;
  }
  ship.speedLevel = ship.refireLevel = ship.powerLevel = ship.chargeLevel = ship.armorLevel = 0;
  setMultipliers(ship, kClassPresets[validClass(ship.shipClass)], gameMode == GM_ENHANCED ? 0.1f : 0.0f);
}

void clearPlayerShots(PlayerMng& mng) {
  for (int i = 0; i < playedShipCount(); ++i) clearObjList(mng.players[i].shots, mng.players[i].shots);
}

void preparePlayersForArea(PlayerMng& mng) {
  clearPlayerShots(mng);
  for (int i = 0; i < playedShipCount(); ++i) {
    PlayerObj& ship = mng.players[i];
    ship.chain = ship.chainHit = 0;
    const bool lightClass = ship.shipClass == SC_A1 || ship.shipClass == SC_A2;
    // In Mission this takes SC_A1 from a charge factor of 0.9 to 1.5 at level 3. The flag keeps
    // later areas from adding it again, and resetPlayerForNewGame clears it.
    if (lightClass && (level >= 3 || modeVariant != 0) && !ship.chargeBonusGiven) {
      // The "Quick Charge" of the light classes, once per run.
      if (gameMode == GM_ENHANCED)
        ship.chargeMul += modeVariant == 1 ? 1.2f : 0.8f;
      else if (gameMode == GM_MISSION)
        ship.chargeMul += 0.6f;
      ship.chargeBonusGiven = true;
    }
    ship.y = 2.0f * static_cast<float>(ship.index);
    ship.x = -15.0f;
    ship.charge = ship.fireCooldown = 0.0f;
    clearBeams(ship);
    if (ship.state != PS_OUT) ship.health = 100.0f;
  }
}

// Finds the level and multiplier of a kind as a pair so that they move together. Five levels at
// the default upgradeStep of 0.06 add 0.3 in all. A false result lets applyPowerUpEffect grant
// hyper energy instead.
bool addUpgradeLevel(PlayerObj& ship, int32_t kind) {
  int32_t* levelField = nullptr;
  float* multiplier = nullptr;
  switch (kind) {
    case 2: levelField = &ship.speedLevel; multiplier = &ship.speedMul; break;
    case 3: levelField = &ship.refireLevel; multiplier = &ship.refireMul; break;
    case 4: levelField = &ship.powerLevel; multiplier = &ship.powerMul; break;
    case 5: levelField = &ship.chargeLevel; multiplier = &ship.chargeMul; break;
    case 6: levelField = &ship.armorLevel; multiplier = &ship.armorMul; break;
    default: return false;
  }
  if (*levelField >= 5) return false;
  *levelField += 1;
  *multiplier += ship.upgradeStep;
  return true;
}

void endHyperMode(PlayerObj& ship) {
  // The guard keeps a second call from subtracting the bonuses twice. Subtracting, rather than
  // restoring saved values, keeps upgrades picked up during hyper mode.
  if (ship.hyperActive == 0) return;
  ship.speedMul -= ship.hyperSpeedBonus;
  ship.refireMul -= ship.hyperRefireBonus;
  ship.powerMul -= ship.hyperPowerBonus;
  ship.armorMul -= ship.hyperArmorBonus;
  ship.hyperActive = 0;
}

void getShipPosition(int ship, float& x, float& y) {
  x = 0.0f;
  y = 0.0f;
  if (!playerMng.players || ship < 0 || ship > 1) return;
  x = playerMng.players[ship].x;
  y = playerMng.players[ship].y;
}

void initShipMeshTables() {
  playerMng.hullDescs[SC_A3] = shipHullMesh();
  playerMng.cockpitDescs[SC_A3] = shipCockpitMesh();
}

namespace {

// The beam and hyper lights of one ship glow only while it plays and a beam or hyper mode runs.
bool shipLightsOn(const PlayerObj& ship) {
  const bool inPlay = gameState == GS_PLAYING || gameState == GS_PAUSED || gameState == GS_STAGE_INTRO;
  // Classic passes here without a look at the beam timers, which shipGlow copies for the lights to
  // use.
  return inPlay && (gameMode == GM_CLASSIC || ship.hyperActive == 1);
}

ShipGlow shipGlow(int index) {
  ShipGlow glow;
  const bool played = index == 0 || playerCount == 2;
  // The tests run left to right, so the ships are indexed only once the pointer is known to be
  // set. An unlit ship returns the default glow.
  if (!played || !playerMng.players || !shipLightsOn(playerMng.players[index])) return glow;
  const PlayerObj& ship = playerMng.players[index];
  glow.lit = true;
  glow.x = ship.x;
  glow.y = ship.y;
  glow.laserTimer = ship.laserTimer;
  glow.wideBeamTimer = ship.wideBeamTimer;
  glow.omegaTimer = ship.omegaTimer;
  glow.hyper = ship.hyperActive == 1;
  return glow;
}

}  // namespace

static_assert(kShipCount == kGlowingShips, "each ship has its lights");

SceneLights sceneLights() {
  SceneLights scene;
  scene.stageLight = environment == ENV_SPACE || (environment == ENV_DEFAULT && (level == 3 || level == 4));
  for (int index = 0; index < kShipCount; ++index) scene.ships[index] = shipGlow(index);
  return scene;
}

void buildPlayerQuadLists(PlayerMng& mng) {
  // Each row is left, bottom, right, top. The bolts reach further back than ahead, -1.5 to 0.5 for
  // the first, so their position lies near the tip.
  static const float kShotQuads[3][4] = {{-1.5f, -0.5f, 0.5f, 0.5f}, {-3.0f, -1.5f, 1.5f, 1.5f}, {-5.0f, -2.5f, 2.5f, 2.5f}};
  static const float kGlowQuads[3][2] = {{0.1f, 0.1f}, {0.125f, 0.1f}, {0.15f, 0.1f}};
  mng.shotMeshes = shotMeshSlots;
  mng.glowMeshes = glowMeshSlots;
  for (int kind = 0; kind < 3; ++kind) {
    const float* const q = kShotQuads[kind];
    compileQuadMesh(mng.shotMeshes[kind], q[0], q[1], q[2], q[3], 0.0f, 0.0f, 1.0f);
    const float w = kGlowQuads[kind][0], h = kGlowQuads[kind][1];
    compileQuadMesh(mng.glowMeshes[kind], -w, -h, w, h, 0.0f, 0.0f, 1.0f);
  }
  compileQuadMesh(mng.particleQuad, -0.25f, -0.25f, 0.25f, 0.25f, 0.0f, 0.1f, 0.9f);
  compileQuadMesh(mng.markerQuad, -5.0f, -1.25f, 2.0f, 1.25f, 0.0f, 0.0f, 1.0f);
  if (!mng.players) return;
  for (int i = 0; i < 2; ++i) {
    mng.players[i].shotMeshes = mng.shotMeshes;
    mng.players[i].shotGlowMeshes = mng.glowMeshes;
  }
}

void rebuildShipMeshes(int32_t index) {
  PlayerObj& ship = playerMng.players[index];
  // The old meshes are freed before their handles are overwritten below, or they would leak.
  deleteMesh(ship.hullMesh);
  deleteMesh(ship.cockpitMesh);
  // A class without a model of its own shows the A3 fighter.
  int32_t shipClass = validClass(ship.shipClass);
  // The hull alone decides the fallback, so a class given a hull also needs its own cockpit.
  if (playerMng.hullDescs[shipClass].cornerCount == 0) shipClass = SC_A3;
  compileScaledMesh(playerMng.hullDescs[shipClass], playerMng.meshScale, ship.hullMesh);
  compileScaledMesh(playerMng.cockpitDescs[shipClass], playerMng.meshScale, ship.cockpitMesh);
}

void drawPlayerShips() {
  if (!playerMng.players) return;
  glEnable(GL_LIGHTING);
  glEnable(GL_CULL_FACE);
  glEnable(GL_MULTISAMPLE);
  // The normal-map program is for the detailed hull and its maps; the simple
  // ship binds none, and would be shaded by whatever the units last held.
  const bool shaders = models != 0 && shadersEnabled && shaderPrograms[SH_NORMAL_MAP] != 0;
  if (shaders) glUseProgram(static_cast<GLuint>(shaderPrograms[SH_NORMAL_MAP]));
  for (int i = 0; i < playedShipCount(); ++i) {
    glPushMatrix();
    // placeShip runs for a hidden ship too, so the mesh scale is still set. The push and pop keep
    // its matrix changes, even glLoadIdentity, from reaching the next ship.
    placeShip(i);
    if (isShipVisible(playerMng.players[i])) drawShipModel(i, shaders);
    glPopMatrix();
  }
  if (shaders) glUseProgram(0);
  glDisable(GL_MULTISAMPLE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
}
