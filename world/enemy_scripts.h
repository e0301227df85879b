// The enemy definitions and the enemies' own scripts: their records and
// the readers that take them in from "Levels/enemydefs.dat" and
// "Levels/Enemies/".
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

#include "world/script_reader.h"

// One key of a movement or rotation script. Every list starts with a head
// entry of zeros whose next is the first key read.
struct MotionKey {
  MotionKey* next = nullptr;
  float duration = 0.0f;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  int32_t easeX = 0, easeY = 0, easeZ = 0;
};

// One record of a firing script. The keys form a ring through a head entry
// that never fires (delay 0, digit set 0).
struct FireKey {
  FireKey* next = nullptr;
  float delay = 0.0f;
  int32_t digitSet = 0;
  float velocity[3] = {0.0f, 0.0f, 0.0f};  // leftward x, upward y, z
  float homing[3] = {0.0f, 0.0f, 0.0f};
  float offset[3] = {0.0f, 0.0f, 0.0f};     // from the owner, times its size
  float startSize = 0.0f;
  float growth = 0.0f;  // size change per frame unit
  float lifetime = 0.0f;
  float damage = 0.0f;
  int32_t sound = 0;       // 1 to 4
  float aimSpeed = 0.0f;   // nonzero: the shot aims itself at a ship
};

// One record of "Levels/enemydefs.dat".
struct EnemyDef {
  EnemyDef* next = nullptr;
  int32_t id = 0;
  FireKey* fireKeys = nullptr;
  MotionKey* moveKeys = nullptr;
  MotionKey* rotateKeys = nullptr;
  float health = 0.0f;
  float ramDamage = 0.0f;
  int32_t survivesRam = 0;
  float hitScore = 0.0f;
  float killScore = 0.0f;
  int32_t modelIndex = 0;  // 1 to 20; 21 the first player's hull; 0 none (read bounded to 0..21)
  int32_t skin = 0;        // EnemySkin
  float size = 0.0f;
};

// A difficulty digit set (1, 12, 13, 123 for Training; 2, 12, 23, 123 for
// Pilot; 3, 13, 23, 123 for Veteran) names the given difficulty.
bool digitSetMatches(int32_t digitSet, int32_t forDifficulty);

// The sound of a firing record's sound number (1 to 4), or 0 for none.
int32_t fireKeySound(int32_t sound);
// One record from a script held open while it runs (a track's key, the boss's
// firing record; `recordNumber` counts from 1): false at the end of the file
// or at a record cut short or met by text, which is dropped whole. `notes`,
// when given, collects which of the last two it was, under the file name `name`.
bool readMotionKey(ScriptReader& reader, MotionKey& key, const std::string& name, int recordNumber,
                   ScriptNotes* notes);
bool readFireKey(ScriptReader& reader, FireKey& key, const std::string& name, int recordNumber, ScriptNotes* notes);

// The readers of the enemy data. Each reads to the end of its file or to the
// first text that is not a number; a record cut short is dropped. `notes`,
// when given, collects what was dropped or could not be read.
MotionKey* readMotionKeys(std::istream& in, const std::string& name, ScriptNotes* notes);
FireKey* readFireKeys(std::istream& in, const std::string& name, ScriptNotes* notes);
// Reads folder + "/enemydefs.dat" and the scripts it names under folder + "/Enemies/".
EnemyDef* readEnemyDefinitions(const std::string& folder, ScriptNotes* notes);
void freeMotionKeys(MotionKey* head);
void freeFireKeys(FireKey* head);
void freeEnemyDefinitions(EnemyDef* defs);
