#include "world/level_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "core/game_state.h"
#include "render/meshes.h"
#include "render/simple_models.h"
#include "world/boss.h"
#include "world/enemies.h"
#include "world/enemy_manager.h"
#include "world/game_setup.h"
#include "world/players.h"
#include "world/spawner.h"
#include "world/stages.h"

std::ifstream levelFile;
uint8_t levelScriptActive = 0;

namespace {

// The reader over levelFile: it keeps its place and its end between frames.
std::optional<ScriptReader> levelReader;
// The open file's name, for what its reader drops.
std::string levelPath;
bool levelScriptEnded = false;
int levelRecordsRead = 0;

// The squad that fills a gap: its first member comes after this rest, the
// others this far apart.
constexpr float kSquadLead = 60.0f;
constexpr float kSquadSpacing = 10.0f;

// The record's speeds become the enemies' speeds per frame unit.
constexpr float kEnemyASpeedScale = 0.245f;
constexpr float kEnemyAVerticalScale = 0.085f;
constexpr float kEnemyBSpeedScale = 0.2f;

union FieldValue {
  float f;
  int32_t i;
};

struct Field {
  const char* name;
  bool whole;
};

const Field kHeaderFields[3] = {{"delay", false}, {"digit set", true}, {"type", true}};
const Field kEnemyAFields[5] = {
    {"variant", true}, {"y", false}, {"speed", false}, {"vertical speed", false}, {"bouncing", true}};
const Field kEnemyBFields[6] = {{"variant", true}, {"base y", false},    {"speed", false},
                                {"phase", false},  {"frequency", false}, {"amplitude", false}};
const Field kEnemyCFields[5] = {
    {"variant", true}, {"y", false}, {"speed", false}, {"second speed", false}, {"pattern", true}};
const Field kCustomFields[3] = {{"x", false}, {"y", false}, {"z", false}};
const Field kNothingFields[2] = {{"variant", true}, {"y", false}};

// Reads `count` fields; false (with a note) when the record is cut short or
// meets text. `first` is the number of the record's fields already read.
bool readFields(ScriptReader& reader, const Field* fields, int count, FieldValue* values, int first, int total,
                const std::string& name, int recordNumber, ScriptNotes* notes) {
  for (int i = 0; i < count; ++i) {
    const bool ok = fields[i].whole ? reader.readInt(values[i].i) : reader.readFloat(values[i].f);
    if (ok) continue;
    if (!notes) return false;
    std::string text;
    if (reader.stoppedOnText()) {
      text = "\"" + reader.lastToken() + "\" is not " + (fields[i].whole ? "a whole number" : "a number") + " (" +
             fields[i].name + " of record " + std::to_string(recordNumber) +
             "); the record is dropped and the rest of the file is not read";
    } else {
      text = "record " + std::to_string(recordNumber) + " is cut short by the end of the file (" +
             std::to_string(first + i) + " of " + std::to_string(total) + " numbers); it is dropped";
    }
    notes->push_back({name, reader.line(), text});
    return false;
  }
  return true;
}

const Field* typeFields(int32_t type, int& count) {
  switch (type) {
    case LT_ENEMY_A: count = 5; return kEnemyAFields;
    case LT_ENEMY_B: count = 6; return kEnemyBFields;
    case LT_ENEMY_C: count = 5; return kEnemyCFields;
    default:
      if (type >= LT_FIRST_CUSTOM) {
        count = 3;
        return kCustomFields;
      }
      count = 2;
      return kNothingFields;
  }
}

void fillRecord(int32_t type, const FieldValue* v, LevelFileRecord& r) {
  switch (type) {
    case LT_ENEMY_A:
      r.variant = v[0].i;
      r.y = v[1].f;
      r.speed = v[2].f;
      r.verticalSpeed = v[3].f;
      r.bouncing = v[4].i;
      return;
    case LT_ENEMY_B:
      r.variant = v[0].i;
      r.y = v[1].f;
      r.speed = v[2].f;
      r.phase = v[3].f;
      r.frequency = v[4].f;
      r.amplitude = v[5].f;
      return;
    case LT_ENEMY_C:
      r.variant = v[0].i;
      r.y = v[1].f;
      r.speed = v[2].f;
      r.secondSpeed = v[3].f;
      r.pattern = v[4].i;
      return;
    default:
      if (type >= LT_FIRST_CUSTOM) {
        r.x = v[0].f;
        r.y = v[1].f;
        r.z = v[2].f;
      } else {
        r.variant = v[0].i;
        r.y = v[1].f;
      }
      return;
  }
}


// Models=Detailed: the enemy meshes for 1 to 20 (only 1 to 13 have one), the
// first ship's hull from 21; Models=Simple: the low-detail list by range.
int32_t customEnemyModel(int32_t modelIndex) {
  if (models != 0) {
    if (modelIndex >= 1 && modelIndex <= kEnemyModelSlots) return enemyMng.modelMeshes[modelIndex - 1];
    if (modelIndex > kEnemyModelSlots && playerMng.players) return playerMng.players[0].hullMesh;
    return 0;
  }
  if (modelIndex >= 1 && modelIndex <= 6) return static_cast<int32_t>(enemyMng.simpleModels[0]);
  if (modelIndex >= 7 && modelIndex <= 9) return static_cast<int32_t>(enemyMng.simpleModels[1]);
  if (modelIndex >= 10 && modelIndex <= 12) return static_cast<int32_t>(enemyMng.simpleModels[2]);
  if (modelIndex >= 13 && modelIndex <= 20) return static_cast<int32_t>(enemyMng.simpleModels[3]);
  return static_cast<int32_t>(simpleShipList);
}

void keepLevelRecord(const LevelFileRecord& r) {
  LevelRecord& kept = enemyMng.levelRecord;
  kept.digitSet = r.digitSet;
  kept.type = r.type;
  kept.variant = r.variant;
  kept.verticalSpeed = r.verticalSpeed;
  kept.speed = r.speed;
  kept.phase = r.phase;
  kept.secondSpeed = r.secondSpeed;
  kept.x = r.x;
  kept.y = r.y;
  kept.z = r.z;
}

// The next record of the open level file; false once the script has ended.
bool nextLevelRecord(LevelFileRecord& record) {
  if (levelScriptEnded) return false;
  if (!levelReader) levelReader.emplace(levelFile);
  ScriptNotes notes;
  if (readLevelRecord(*levelReader, record, levelPath, levelRecordsRead + 1, &notes) == LR_READ) {
    ++levelRecordsRead;
    return true;
  }
  sayScriptNotes(notes);
  levelScriptEnded = true;
  return false;
}

// A long wait on an empty screen becomes a squad of fast EnemyA that the
// random spawner sends while this script waits for it.
void fillGapWithSquad() {
  enemyMng.squadKind = SQ_ENEMY_A;
  enemyMng.squadCount = 0;
  enemyMng.spawnTimer -= kSquadLead;
  // One member for every spacing the wait still holds beyond the lead. Counted
  // rather than stepped: on a huge wait, subtracting the spacing would no
  // longer change the timer.
  const double beyond = static_cast<double>(enemyMng.spawnTimer) - kSquadLead;
  if (beyond > 0.0) {
    const double members = std::min(std::ceil(beyond / kSquadSpacing),
                                     static_cast<double>(std::numeric_limits<int32_t>::max()));
    enemyMng.squadCount = static_cast<int32_t>(members);
    enemyMng.spawnTimer = static_cast<float>(static_cast<double>(enemyMng.spawnTimer) - members * kSquadSpacing);
  }
  enemyMng.spawnTimer += enemyMng.dt;
}

}  // namespace

LevelReadResult readLevelRecord(ScriptReader& reader, LevelFileRecord& record, const std::string& name,
                                int recordNumber, ScriptNotes* notes) {
  FieldValue header[3];
  if (!reader.readFloat(header[0].f)) {
    if (reader.atEnd()) return LR_END;
    if (notes)
      notes->push_back({name, reader.line(),
                        "\"" + reader.lastToken() + "\" is not a number (delay of record " +
                            std::to_string(recordNumber) + "); the rest of the file is not read"});
    return LR_STOPPED;
  }
  int count = 0;
  if (!readFields(reader, kHeaderFields + 1, 2, header + 1, 1, 3, name, recordNumber, notes)) return LR_STOPPED;
  const Field* const fields = typeFields(header[2].i, count);
  FieldValue values[6];
  if (!readFields(reader, fields, count, values, 3, 3 + count, name, recordNumber, notes)) return LR_STOPPED;
  LevelFileRecord read;
  read.delay = header[0].f;
  read.digitSet = header[1].i;
  read.type = header[2].i;
  fillRecord(read.type, values, read);
  record = read;
  return LR_READ;
}

void enemyCRecordScales(int32_t pattern, float& speedScale, float& secondScale) {
  switch (pattern) {
    case 1: speedScale = 0.045f; secondScale = 0.25f; return;
    case 2: speedScale = 0.045f; secondScale = 0.21f; return;
    case 3: speedScale = 0.025f; secondScale = 0.24f; return;
    case 4: speedScale = 0.045f; secondScale = 0.45f; return;
    default: speedScale = 1.0f; secondScale = 1.0f; return;
  }
}

void initLevelScript() {
  levelReader.reset();
  levelPath = "the level file";
  levelScriptEnded = false;
  levelRecordsRead = 0;
}

void closeLevelScript() {
  if (levelFile.is_open()) levelFile.close();
  levelFile.clear();
  initLevelScript();
}

bool openLevelScript(const char* path) {
  // A stream still open from an earlier run would refuse the new file.
  closeLevelScript();
  levelFile.open(path);
  if (levelFile.is_open()) {
    levelReader.emplace(levelFile);
    levelPath = path;
    return true;
  }
  levelFile.clear();
  std::fprintf(stderr, "nyxarion2: the level script \"%s\" does not open; the area runs on random enemies\n", path);
  return false;
}

void spawnLevelRecord(const LevelFileRecord& r) {
  GameObj*& list = enemyMng.enemies;
  switch (r.type) {
    case LT_ENEMY_A:
      new EnemyA(r.variant, list, r.bouncing != 0, r.y, r.speed * kEnemyASpeedScale,
                 r.verticalSpeed * kEnemyAVerticalScale, enemyMng.modelMeshes, enemyMng.simpleModels[0]);
      return;
    case LT_ENEMY_B:
      new EnemyB(r.variant, list, r.y, r.speed * kEnemyBSpeedScale, r.phase, r.frequency, r.amplitude,
                 enemyMng.modelMeshes, enemyMng.simpleModels[1]);
      return;
    case LT_ENEMY_C: {
      float a = 1.0f;
      float b = 1.0f;
      enemyCRecordScales(r.pattern, a, b);
      new EnemyC(r.variant, list, r.pattern, r.y, r.speed * a, r.secondSpeed * b, enemyMng.modelMeshes,
                 enemyMng.simpleModels[2]);
      return;
    }
    default: break;
  }
  if (r.type < LT_FIRST_CUSTOM) return;
  const EnemyDef* const def = findEnemyDef(r.type);
  if (!def) return;
  new CustomEnemy(*def, list, r.x, r.y, r.z, customEnemyModel(def->modelIndex), enemyMng.bulletQuad);
}

void spawnLevelFileEnemies() {
  if (gameState != GS_PLAYING || gameMode != GM_MISSION || levelScriptActive != 1) return;
  if (bossState() != BS_NONE || enemyMng.squadCount != 0) return;
  enemyMng.spawnTimer -= enemyMng.dt;
  const int32_t quota = kStageKills * level;
  LevelFileRecord record;
  while (enemyMng.spawnTimer <= 0.0f && killCount < quota && nextLevelRecord(record)) {
    enemyMng.spawnTimer += record.delay;
    keepLevelRecord(record);
    if (digitSetMatches(record.digitSet, difficulty)) spawnLevelRecord(record);
  }
  if (!levelScriptEnded) {
    if (!enemyMng.enemies && enemyMng.spawnTimer > kGapBeforeSquad) fillGapWithSquad();
    return;
  }
  // The script is done: once the screen is clear the area's quota is met.
  if (!enemyMng.enemies) killCount = quota;
}
