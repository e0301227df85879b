// The player manager: the two ships, their meshes and constants.
#pragma once
#include <cstdint>

#include "core/objects.h"
#include "render/layout.h"
#include "render/meshes.h"

struct TrailNode;

constexpr int kShipCount = 2;

enum PlayerState {
  PS_NONE = 0,  // never reset
  PS_FLY_IN = 1,
  PS_INVULNERABLE = 2,
  PS_ACTIVE = 3,
  PS_EXPLODING = 4,
  PS_RESPAWN_WAIT = 5,
  PS_OUT = 6,  // out of lives with two players; the parked second ship of a one-player game
};

enum ShipClass { SC_A1 = 0, SC_A2 = 1, SC_A3 = 2, SC_B1 = 3, SC_B2 = 4, SC_AB1 = 5, SC_AB2 = 6 };
constexpr int kShipClassCount = 7;

// One piece of the final explosion's debris: a direction scaled by the blast size.
struct DebrisNode {
  DebrisNode* next = nullptr;
  uint8_t small = 0;
  float dx = 0.0f, dy = 0.0f, dz = 0.0f;
};

// A ship: x, y and rotX are its position and roll; z stays 0 in play. All
// ship behaviour is free functions over the player manager.
class PlayerObj : public GameObj {
 public:
  PlayerObj();
  ~PlayerObj() override;

  float dt = 0.0f;
  DebrisNode* debris = nullptr;  // only the first ship's list is used
  int32_t speedLevel = 0;
  float speedMul = 0.0f;
  int32_t refireLevel = 0;
  float refireMul = 0.0f;
  int32_t powerLevel = 0;
  float powerMul = 0.0f;
  int32_t chargeLevel = 0;
  float chargeMul = 0.0f;
  int32_t armorLevel = 0;
  float armorMul = 0.0f;
  GameObj* shots = nullptr;
  GameObj* weaponChargeParticles = nullptr;
  GameObj* boostChargeParticles = nullptr;
  FlashTimer* hitFlash = nullptr;  // owned
  int32_t index = 0;               // on a server, 1 is the client's ship
  int32_t difficulty = 0;          // copies taken at a new game
  int32_t mode = 0;
  int32_t hitState = 0;  // 0 none, 1 just hit, 2 hit sparks running
  int32_t state = PS_NONE;
  float stateTimer = 0.0f;
  bool lifeRequest = false;
  float knockback = 0.0f;  // backward push per frame unit
  int32_t shipClass = SC_A1;
  int32_t lives = 0;  // below 0: out
  float health = 0.0f;
  float score = 0.0f;
  int32_t specialAmmo = 0;
  int32_t chainHit = 0;
  int32_t chain = 0;
  int32_t extraLivesAwarded = 0;
  float fireCooldown = 0.0f;
  float charge = 0.0f;
  float hyperEnergy = 0.0f;  // 0..1000
  bool specialReady = false;
  int32_t hyperActive = 0;
  float animPhase = 0.0f;  // 0..6, the frame of the glows and beams
  float moveFactor = 0.0f;
  int32_t moveRecovery = 0;  // 1 short, 2 long; -1/-2 running
  float moveRecoveryTimer = 0.0f;
  float wideBeamTimer = 0.0f, laserTimer = 0.0f, omegaTimer = 0.0f;
  float beamScroll = 0.0f;
  float beamWidth = 0.0f;
  int32_t laserRequest = 0, wideBeamRequest = 0, omegaRequest = 0;
  int32_t hullMesh = 0, cockpitMesh = 0;
  int32_t meshesDirty = 0;  // 1: recompile the model before the next draw
  bool chargeBonusGiven = false;
  float sparkTimer = 0.0f;
  int32_t* shotMeshes = nullptr;      // the manager's arrays
  int32_t* shotGlowMeshes = nullptr;
  bool flyInScripted = false;  // the fly-in tracks opened
  TrailNode* trailNewest = nullptr;
  TrailNode* trailOldest = nullptr;
  float upgradeStep = 0.06f;
  float hyperSpeedBonus = 0.4f, hyperArmorBonus = 0.5f, hyperRefireBonus = 0.3f, hyperPowerBonus = 0.2f;
};

struct PlayerMng {
  PlayerObj* players = nullptr;  // exactly two
  int32_t* shotMeshes = nullptr;  // bolt quads by kind 1..3
  int32_t particleQuad = 0;
  MeshDesc hullDescs[kShipClassCount];     // only SC_A3 has a model
  MeshDesc cockpitDescs[kShipClassCount];
  float meshScale = 0.4f;  // applied when a ship model is (re)compiled
  float dt = 0.0f;
  float laserDamage = 0.9f;
  float wideBeamDamage = 0.3f;
  float omegaDamage = 0.27f;
  int32_t* glowMeshes = nullptr;  // small glow quads by bolt kind
  int32_t markerQuad = 0;
  float blastGrowth = 0.0f;  // the final explosion
  float blastSize = 0.0f;    // 0 when none has started
};

extern PlayerMng playerMng;
// The speed presets of a run.
extern float playerSpeedFactor;
extern float enemySpeedFactor;
// What the ships' drawing follows off the play field: the player whose turn it
// is on the ship select (0 or 1), and the fly-off's timer, then the stage-clear
// screen's exit animation progress.
extern int32_t shipSelectPlayer;
extern float flyOffTimer;

// Allocates the two ships, the beam factors and the ship model tables.
void initPlayerMng();
// Points the SC_A3 entries of the model tables at the ship's meshes.
void initShipMeshTables();
// Compiles the shared quads; part of the display-list build.
void buildPlayerQuadLists(PlayerMng& mng);
// What the lights show this frame: each played ship's glow while it plays in a
// beam or hyper mode, and the stage light of the dark stages and of space.
SceneLights sceneLights();
void setPlayersFrameDelta(float dt);
void newGame(PlayerMng& mng, int32_t category);
void resetPlayerForNewGame(int32_t index, PlayerObj& ship);
void clearPlayerShots(PlayerMng& mng);
void preparePlayersForArea(PlayerMng& mng);
// kind 2 speed, 3 refire, 4 power, 5 charge, 6 armour: false at level 5 or for another kind.
bool addUpgradeLevel(PlayerObj& ship, int32_t kind);
// Switches hyper mode off and takes its bonuses back off the multipliers.
void endHyperMode(PlayerObj& ship);
void rebuildShipMeshes(int32_t index);
void drawPlayerShips();

// The ships taking part: the first playerCount records.
int32_t playedShipCount();
// The run's score as the tables and the upload take it: both ships' in a two-player game.
float runScore();
// In play and under control: PS_INVULNERABLE or PS_ACTIVE.
bool isShipFlying(const PlayerObj& ship);
// Where a ship (0 or 1) is on the play plane, in world units.
void getShipPosition(int ship, float& x, float& y);
