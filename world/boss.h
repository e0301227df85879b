// The boss of the even Mission levels: one object for the whole run, reused
// for every boss. It slides in or follows its intro tracks, then loops its
// movement, rotation and firing scripts until it dies in a two-second
// sequence of explosions.
#pragma once
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "world/enemies.h"
#include "world/script_reader.h"
#include "world/tracks.h"

enum BossState {
  BS_NONE = 0,
  BS_REQUESTED = 1,
  BS_ENTERING = 2,
  BS_FIGHTING = 3,
  BS_KILLED = -2,
  BS_DYING = -3,
  BS_FINAL_EXPLOSION = -4,
  BS_DEAD = -1,
};

// What a boss is made of before the definitions file has its say.
struct BossLook {
  float health = 20.0f;
  float size = 1.0f;
  int32_t modelVariant = 1;
  int32_t skin = 0;
};

// The boss of `level` (2, 4, 6, 8) at a difficulty, by the built-in table.
BossLook bossTableLook(int32_t forLevel, int32_t forDifficulty);

// One record of "Levels/bossdefs.dat".
struct BossDefinition {
  float id = 0.0f;  // 1 to 4
  BossLook look;
};
// Reads the next record (`recordNumber` counts from 1): false at the end of
// the file or at a record cut short or met by text, which is dropped with the
// rest of the file. `dropped` is set for a record of no health or no size,
// which is read but not used. `notes`, when given, collects what was dropped,
// under the file name `name`.
bool readBossDefinition(ScriptReader& reader, BossDefinition& out, bool& dropped, const std::string& name,
                        int recordNumber, ScriptNotes* notes);
// Applies every complete record of a definitions file that names boss `number`
// (later records win); a record cut short is dropped whole.
void applyBossDefinitions(std::istream& in, int32_t number, BossLook& look, const std::string& name = "",
                          ScriptNotes* notes = nullptr);

// The boss's mesh is drawn at its size times this.
constexpr float kBossDrawScale = 2.5f;

// How long the death sequence runs (frame units).
constexpr float kBossDeathLength = 120.0f;

class BossObj : public EnemyObj {
 public:
  BossObj();
  ~BossObj() override;
  void reset();
  void spawn(PlayerObj* players, const int32_t* modelMeshes, uint32_t simpleModel, int32_t shotMesh);
  void startMainScripts();
  void updateMotion(float dt);
  void updateFiring(float dt, GameObj*& bulletList);
  void draw() override;

  float deathTime = 0.0f;
  float explosionTimers[3] = {};
  float maxHealth = 20.0f;  // health at spawn, for the boss bar
  int32_t state = BS_NONE;
  uint32_t simpleModel = 0;
  int32_t shotMesh = 0;
  PlayerObj* players = nullptr;
  MotionTrack moveTrack;
  MotionTrack rotateTrack;
  std::ifstream fireScript;
  float bobPhase = 0.0f;
  float shotTimer = 0.0f;
  float twinShotTimer = 0.0f;
  float scriptFireTimer = 0.0f;
  int32_t introRunning = 0;
  int32_t hasFireScript = 0;

 private:
  std::string scriptPath(const char* extension) const;
  void openFireScript();
  void closeFireScript();
  void fireFromScript(float dt, GameObj*& bulletList);
  void fireAtRandom(float dt, GameObj*& bulletList);
  void fireScriptedShot(const FireKey& key, GameObj*& bulletList);

  int32_t number = 1;  // 1 to 4: the files Levels/Bosses/bossN.*
  std::optional<ScriptReader> fireReader;
  int fireRecordsRead = 0;
};

void updateBoss();
void updateBossDeath();
