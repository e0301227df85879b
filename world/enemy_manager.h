// The enemy manager: the boss, the enemy and enemy-shot lists, the enemy
// meshes, the enemy definitions with their scripts, and the spawn state.
#pragma once
#include <cstdint>

#include "core/objects.h"
#include "render/meshes.h"
#include "world/enemy_scripts.h"

class BossObj;
class PlayerObj;

// The level-file record being read.
struct LevelRecord {
  int32_t digitSet = 0;
  int32_t type = 0;
  int32_t variant = 0;
  float verticalSpeed = 0.0f;
  float speed = 0.0f;
  float phase = 0.0f;
  float secondSpeed = 0.0f;
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

constexpr int kEnemyModelSlots = 20;
constexpr int kEnemyMeshCount = 13;

struct EnemyMng {
  BossObj* boss = nullptr;
  GameObj* enemies = nullptr;
  GameObj* bullets = nullptr;
  MeshDesc modelDescs[kEnemyModelSlots];  // 0 to 12 filled, the rest empty
  EnemyDef* defs = nullptr;
  int32_t modelMeshes[kEnemyModelSlots] = {};
  float spawnTimer = 0.0f;
  int32_t bulletQuad = 0;
  uint32_t simpleModels[4] = {};  // low-detail lists: EnemyA, EnemyB, EnemyC, the fourth shape
  float dt = 1.0f;                // the enemies' step, copied each frame
  PlayerObj* players = nullptr;
  LevelRecord levelRecord;
  float fireTimer = 30.0f;
  int32_t squadKind = 0;
  int32_t squadCount = 0;
};

extern EnemyMng enemyMng;
// The ships that EnemyC patterns, custom enemies and enemy shots aim at, and
// the list custom enemies fire into; set by the new-game reset.
extern PlayerObj* enemyTargets;
extern GameObj** enemyBulletList;

// The definition with this id, or null.
EnemyDef* findEnemyDef(int32_t id);

void initEnemyManager();
void loadEnemyDefinitions();
void initEnemyMeshTables();
void clearEnemyLists(EnemyMng& mng);
void explodeAllEnemies(EnemyMng& mng);
void updateEnemies();
void drawEnemies();
// Empties the enemy and enemy-bullet lists.
void clearEnemyLists(EnemyMng& mng);
// The enemy meshes and low-detail lists, made while the display lists are built.
void buildEnemyModels();
// The boss's state, BS_NONE while there is no boss.
int32_t bossState();
