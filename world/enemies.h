// The enemy classes: the three fixed kinds and the scripted custom enemy.
#pragma once
#include <cstdint>
#include <memory>

#include "core/objects.h"

struct EnemyDef;
struct FireKey;
struct MotionKey;
class PlayerObj;

// Skin numbers: the texture and explosion colour of an enemy or boss.
enum EnemySkin {
  ES_ENEMYA = 1,
  ES_ENEMYB = 2,
  ES_ENEMYC = 3,
  ES_ENEMYC2 = 4,
  ES_ENEMYA2 = 5,
  ES_BIG_ENEMY1 = 6,
  ES_BIG_ENEMY2 = 7,
  ES_BIG_ENEMY3 = 8,
  ES_BIG_ENEMY4 = 9,
  ES_BIG_ENEMY5 = 10,
  ES_BIG_ENEMY6 = 11,
  ES_BIG_ENEMY7 = 12,
  ES_BIG_ENEMY8 = 13,
};
// Skins run from 1 to this.
constexpr int32_t kSkinCount = ES_BIG_ENEMY8;

// The texture slot of a skin, or -1 for a skin outside 1 to kSkinCount (no texture).
int skinTextureSlot(int32_t skin);
// Explosion kind of a skin: 1 green, 2 grey, 3 red.
int32_t skinExplosionKind(int32_t skin);
// Whether the skin's texture slot receives an image: skins 7 to 10 and 12 name
// slots without one, and a model bound to such a slot draws solid black.
bool skinHasImage(int32_t skin);
// The skin whose image is drawn for a skin: itself, or for one without an
// image a skin that has one (the explosion kind stays the skin's own).
int32_t skinStandIn(int32_t skin);
// The GL texture name bound for a skin (0 for none), through its stand-in.
uint32_t skinTexture(int32_t skin);

// What every enemy (and the boss) holds for collisions, scoring, drawing and
// the network. alive: 1 alive, 2 killed (explodes at its next update), 0 removed.
class EnemyObj : public GameObj {
 public:
  EnemyObj();  // in no list (the boss)
  explicit EnemyObj(GameObj*& list);
  ~EnemyObj() override;
  void update(float dt) override;
  void draw() override;

  std::unique_ptr<FlashTimer> hitFlash;
  float health = 0.0f;
  bool canFire = false;
  float hitScore = 0.0f;
  float killScore = 0.0f;
  float ramDamage = 0.0f;
  int32_t explosionKind = 0;
  int32_t survivesRam = 0;
  float size = 1.0f;
  int32_t skin = 0;
  int32_t modelVariant = 0;
  uint32_t texture = 0;
  // Models=Detailed: a mesh slot; Models=Simple: a low-detail display list.
  int32_t model = 0;

 protected:
  // The constructors' last step: on a connected server the network mirrors it.
  void registerMirror();
};

class EnemyA : public EnemyObj {
 public:
  EnemyA(int32_t variant, GameObj*& list, bool bouncing, float y, float speed, float vy,
         const int32_t* modelMeshes, uint32_t simpleList);
  void update(float dt) override;

  float speed = 0.0f;
  float vy = 0.0f;
  float rollPhase = 0.0f;  // hundredths of a radian
  bool bouncing = false;
};

class EnemyB : public EnemyObj {
 public:
  EnemyB(int32_t variant, GameObj*& list, float baseY, float speed, float phase, float frequency, float amplitude,
         const int32_t* modelMeshes, uint32_t simpleList);
  void update(float dt) override;

  float baseY = 0.0f;
  float phase = 0.0f;
  float frequency = 0.0f;
  float amplitude = 0.0f;
  int32_t variant = 0;
  float speed = 0.0f;
  float roll = 0.0f;
};

class EnemyC : public EnemyObj {
 public:
  EnemyC(int32_t variant, GameObj*& list, int32_t pattern, float y, float speed, float secondSpeed,
         const int32_t* modelMeshes, uint32_t simpleList);
  void update(float dt) override;

  int32_t variant = 0;
  float speed = 0.0f;
  float secondSpeed = 0.0f;
  float accelX = 0.0f;
  float accelY = 0.0f;
  int32_t target = 0;
  float vx = 0.0f;
  float vy = 0.0f;
  float diveSpeed = 0.0f;
  int32_t attackStep = 0;
  int32_t pattern = 0;

 private:
  void rushAtPlayer(float dt);
  void dashWhenAligned(float dt);
  void approachAndRebound(float dt);
  void swoopAtPlayer(float dt);
  // Heads for where the target ship is now: vx leftward, vy upward, scaled by `scale`.
  void aimAtTarget(float scale);
};

class CustomEnemy : public EnemyObj {
 public:
  CustomEnemy(const EnemyDef& definition, GameObj*& list, float x, float y, float z, int32_t model,
              int32_t shotMesh);
  void update(float dt) override;

  const MotionKey* moveKey = nullptr;    // the current movement key
  const MotionKey* rotateKey = nullptr;  // the next rotation key
  int32_t shotMesh = 0;
  float moveTimeLeft = 0.0f;
  float rotateTimeLeft = 0.0f;
  const FireKey* fireKey = nullptr;
  float fireTimer = 0.0f;
  float moveStart[3] = {};
  float moveTarget[3] = {};
  float moveRate[3] = {};
  float movePhase[3] = {};
  float moveDelta[3] = {};
  int32_t moveEase[3] = {};
  int32_t rotateEase[3] = {};
  float rotateStart[3] = {};
  float rotateTarget[3] = {};
  float rotateDelta[3] = {};
  float rotateRate[3] = {};
  float rotatePhase[3] = {};

 private:
  void moveByKeys(float dt);
  void rotateByKeys(float dt);
  void fireByKeys(float dt);
};

// A ship to aim at: a random played ship, or the next one when that one is
// out of lives.
int32_t pickTargetShip(const PlayerObj* ships);
