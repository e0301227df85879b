// The level scripts of Mission mode: "Levels/levelN.dat", a stream of timed
// records, each naming one enemy, read while the area plays.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>

#include "world/script_reader.h"

// The Mission level file, read record by record while the level plays.
extern std::ifstream levelFile;
// 1 while the level file is open and drives the level.
extern uint8_t levelScriptActive;

// The kinds a level record's type names: 1 to 3 the fixed enemies, 4 and up a
// custom enemy of the definition with that id, 0 or less nothing.
enum LevelRecordType { LT_NOTHING = 0, LT_ENEMY_A = 1, LT_ENEMY_B = 2, LT_ENEMY_C = 3, LT_FIRST_CUSTOM = 4 };

// An empty screen with more than this much time (frame units) to the next
// record is filled with a squad of fast EnemyA.
constexpr float kGapBeforeSquad = 180.0f;

// One record of a level file, read whole. Which path values it carries
// depends on its type; the others keep their start values.
struct LevelFileRecord {
  float delay = 0.0f;
  int32_t digitSet = 0;
  int32_t type = 0;
  int32_t variant = 0;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float speed = 0.0f;
  float verticalSpeed = 0.0f;  // EnemyA
  int32_t bouncing = 0;        // EnemyA, 0 or 1
  float phase = 0.0f;          // EnemyB
  float frequency = 1.0f;      // EnemyB
  float amplitude = 1.0f;      // EnemyB
  float secondSpeed = 0.0f;    // EnemyC
  int32_t pattern = 1;         // EnemyC
};

enum LevelReadResult { LR_READ, LR_END, LR_STOPPED };

// Reads the next record. LR_END at a clean end of the file; LR_STOPPED when a
// record is cut short or meets text that is not its kind of number: the
// record is dropped whole and the script ends there. `notes`, when given,
// collects what was dropped (the linter prints them, play says them).
LevelReadResult readLevelRecord(ScriptReader& reader, LevelFileRecord& record, const std::string& name,
                                int recordNumber, ScriptNotes* notes);

// The speeds a record's numbers become for EnemyC of each pattern (1 to 4;
// any other pattern keeps them unscaled).
void enemyCRecordScales(int32_t pattern, float& speedScale, float& secondScale);

void initLevelScript();
// Closes the level file if it is open and clears its state.
void closeLevelScript();
// Opens a level file on the level stream; false when it cannot be opened (the
// stream is then left closed with its state cleared, and one line on standard
// error says that the area runs without its script).
bool openLevelScript(const char* path);
// Reads and spawns the records of the level file that are due.
void spawnLevelFileEnemies();
// Spawns what one record names, whatever the difficulty (nothing for a type
// of 0 or less or a custom type that names no definition).
void spawnLevelRecord(const LevelFileRecord& record);
