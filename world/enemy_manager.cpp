/*
 * Runs the enemy side of the game through the shared enemyMng record: setup, one update per frame,
 * and drawing. Setup resets the boss, lists and squad counters, reads the custom enemy definitions
 * and fills the mesh descriptions, which buildEnemyModels later compiles into meshes, so it has to
 * come first. A frame's update moves the enemies, spawns new ones, then advances the boss and
 * enemy fire. Drawing brackets the boss and the live enemies with the GL state they need.
 */
#include "world/enemy_manager.h"

#include <epoxy/gl.h>

#include "audio/sound.h"
#include "core/game_state.h"
#include "platform/window.h"
#include "render/layout.h"
#include "render/models/enemy_models.h"
#include "render/shaders.h"
#include "render/simple_models.h"
#include "world/boss.h"
#include "world/enemies.h"
#include "world/enemy_shots.h"
#include "world/explosions.h"
#include "world/game_setup.h"
#include "world/level_script.h"
#include "world/spawner.h"

EnemyMng enemyMng;
PlayerObj* enemyTargets = nullptr;
GameObj** enemyBulletList = nullptr;

namespace {

void drawBossIfPresent() {
  BossObj* const boss = enemyMng.boss;
  if (boss && gameMode == GM_MISSION && boss->state != BS_NONE && boss->state != BS_REQUESTED) boss->draw();
}

// Holds the same condition as drawBossIfPresent. The two must change together, because drawEnemies
// returns early on this answer when the enemy list is empty, and the boss would then go undrawn.
bool bossToBeDrawn() {
  const BossObj* const boss = enemyMng.boss;
  return boss && gameMode == GM_MISSION && boss->state != BS_NONE && boss->state != BS_REQUESTED;
}

}  // namespace

// Walks the list from its front, so when two definitions share an id the one that comes first in
// the file wins.
EnemyDef* findEnemyDef(int32_t id) {
  for (EnemyDef* def = enemyMng.defs; def; def = def->next)
    if (def->id == id) return def;
  return nullptr;
}

void loadEnemyDefinitions() {
  enemyMng.defs = nullptr;
  ScriptNotes notes;
  enemyMng.defs = readEnemyDefinitions("Levels", &notes);
  sayScriptNotes(notes);
}

void initEnemyManager() {
  enemyMng.levelRecord.x = enemyMng.levelRecord.y = enemyMng.levelRecord.z = 0.0f;
  // The boss is static, so it outlives this call and enemyMng.boss stays valid; it must not be
  // deleted through that pointer.
  static BossObj boss;
  enemyMng.boss = &boss;
  enemyMng.spawnTimer = 0.0f;
  enemyMng.fireTimer = 30.0f;
  clearObjList(enemyMng.enemies, enemyMng.enemies);
  clearObjList(enemyMng.bullets, enemyMng.bullets);
  enemyMng.squadCount = 0;
  enemyMng.squadKind = 0;
  boss.reset();
  loadEnemyDefinitions();
  initEnemyMeshTables();
  enemyMng.enemies = nullptr;
}

static_assert(kEnemyMeshCount == kEnemyModelCount, "one mesh per entry of the enemy mesh table");

void initEnemyMeshTables() {
  for (int i = 0; i < kEnemyMeshCount; ++i) enemyMng.modelDescs[i] = enemyModelMesh(i);
}

void clearEnemyLists(EnemyMng& mng) {
  clearObjList(mng.enemies, mng.enemies);
  clearObjList(mng.bullets, mng.bullets);
  mng.squadCount = 0;
  mng.squadKind = 0;
}

// Enemies are only marked dead here and stay linked, which keeps obj->next valid during the walk.
// Clearing squadCount also ends the squad in progress.
void explodeAllEnemies(EnemyMng& mng) {
  mng.squadCount = 0;
  for (GameObj* obj = mng.enemies; obj; obj = obj->next) {
    EnemyObj* const enemy = static_cast<EnemyObj*>(obj);
    enemy->alive = 0;
    requestSound(SND_ENEMY_SHIP_EXPLODES);
    spawnExplosion(enemy->x, enemy->y, enemy->z, enemy->explosionKind, 1);
  }
}

void updateEnemies() {
  if (gameState != GS_PAUSED) updateObjList(enemyMng.enemies, enemyMng.dt, enemyMng.enemies);
  checkEscapedEnemies();
  spawnLevelFileEnemies();
  // A boss that is merely requested already counts as present here and holds the spawner back,
  // although it is not drawn yet. In a mission with a running level script the spawner works only
  // while a squad still has ships to come.
  const bool bossAbsent = !enemyMng.boss || enemyMng.boss->state == BS_NONE;
  if (gameState != GS_STAGE_INTRO && gameState != GS_PAUSED && bossAbsent &&
      (gameMode != GM_MISSION || levelScriptActive == 0 || enemyMng.squadCount > 0))
    updateEnemySpawner();
  updateBoss();
  updateBossDeath();
  if (gameState != GS_STAGE_INTRO) updateEnemyFire();
}

void drawEnemies() {
  // Returning before the first GL call leaves the GL state untouched when there is nothing to
  // show.
  if (!enemyMng.enemies && !bossToBeDrawn()) return;
  if (shadersEnabled) glUseProgram(static_cast<GLuint>(shaderPrograms[SH_NORMAL_MAP]));
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shadersEnabled ? 40.0f : 80.0f);
  beginEnemyModels();
  static const GLfloat noSpecular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  drawBossIfPresent();
  for (GameObj* obj = enemyMng.enemies; obj; obj = obj->next)
    if (obj->alive == 1) obj->draw();
  glDisable(GL_MULTISAMPLE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, noSpecular);
  glDisable(GL_FOG);
  if (shadersEnabled) glUseProgram(0);
}

void buildEnemyModels() {
  // Reads the descriptions that initEnemyMeshTables stored; slots from 13 on are left alone.
  for (int i = 0; i < kEnemyMeshCount; ++i) compileMesh(enemyMng.modelDescs[i], enemyMng.modelMeshes[i]);
  compileQuadMesh(enemyMng.bulletQuad, -0.4f, 0.4f, 0.4f, -0.4f, 0.0f, 0.1f, 0.9f);
  enemyMng.simpleModels[0] = compileSimpleModel(drawSimpleEnemyAModel);
  enemyMng.simpleModels[1] = compileSimpleModel(drawSimpleEnemyBModel);
  enemyMng.simpleModels[2] = compileSimpleModel(drawSimpleEnemyCModel);
  enemyMng.simpleModels[3] = compileSimpleModel(drawSimpleBossModel);
}

int32_t bossState() { return enemyMng.boss ? enemyMng.boss->state : BS_NONE; }
