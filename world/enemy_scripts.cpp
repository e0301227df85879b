/*
 * Reads the custom enemies from text files into linked structures. readRecord takes in one record
 * of numbers, guided by a table of fields, and the readers above it turn records into movement
 * keys, fire keys or definitions. readEnemyDefinitions drives the whole: for each record it opens
 * the scripts named there and hangs their keys on the new definition. Problems are collected as
 * notes rather than raised, and a bad record ends its own file while keeping what was read before
 * it. The matching free functions release what the readers allocate.
 */
#include "world/enemy_scripts.h"

#include <cmath>
#include <fstream>

#include "audio/sound.h"
#include "core/clamp.h"
#include "world/enemy_manager.h"
#include "world/game_setup.h"

namespace {

// One number of a record: whole numbers are read as such, never through a float.
struct Field {
  // Used only in the text of a note, to tell which number of the record was wrong.
  const char* name;
  bool whole;
};

// Which member holds the value follows from the `whole` flag at the same index of the field table:
// kFireFields[1] is whole, so its value must be read as v[1].i, while v[0] must be read as v[0].f.
union FieldValue {
  float f;
  int32_t i;
};

// The readers stop on both RR_END and RR_STOPPED; the difference is that RR_STOPPED has left a
// note when notes are collected.
enum RecordResult { RR_READ, RR_END, RR_STOPPED };

// Reads one record of `count` fields. At a clean end of the file nothing is
// noted; a record cut short or met by text is noted and dropped.
RecordResult readRecord(ScriptReader& reader, const Field* fields, int count, FieldValue* values,
                        const std::string& name, int recordNumber, ScriptNotes* notes) {
  for (int i = 0; i < count; ++i) {
    const bool ok = fields[i].whole ? reader.readInt(values[i].i) : reader.readFloat(values[i].f);
    if (ok) continue;
    // The end of the file is clean only before the first field. If a motion record ends after
    // three numbers, i is 3 and the note says "3 of 7 numbers". On any failure the values may be
    // partly filled, so callers must not use them.
    if (reader.atEnd() && i == 0) return RR_END;
    if (notes) {
      std::string text;
      if (reader.stoppedOnText()) {
        text = "\"" + reader.lastToken() + "\" is not " + (fields[i].whole ? "a whole number" : "a number") +
               " (" + fields[i].name + " of record " + std::to_string(recordNumber) +
               "); the record is dropped and the rest of the file is not read";
      } else {
        text = "record " + std::to_string(recordNumber) + " is cut short by the end of the file (" +
               std::to_string(i) + " of " + std::to_string(count) + " numbers); it is dropped";
      }
      notes->push_back({name, reader.line(), text});
    }
    return RR_STOPPED;
  }
  return RR_READ;
}

void note(ScriptNotes* notes, const std::string& file, int line, const std::string& text) {
  if (notes) notes->push_back({file, line, text});
}

// The order of entries is the order of numbers in the file, and the readers pick values by these
// indexes. Moving an entry means changing the v[...] indexes that go with it.
const Field kMotionFields[7] = {{"duration", false}, {"x", false},     {"y", false},    {"z", false},
                                {"easeX", true},     {"easeY", true}, {"easeZ", true}};

const Field kFireFields[16] = {
    {"delay", false},   {"digit set", true},  {"angle1", false},   {"angle2", false},
    {"speed", false},   {"homing x", false},  {"homing y", false}, {"homing z", false},
    {"start size", false}, {"end size", false}, {"lifetime", false}, {"offset x", false},
    {"offset y", false}, {"offset z", false},  {"damage", false},   {"sound", true}};

const Field kDefinitionFields[12] = {
    {"id", true},          {"movement script", true}, {"rotation script", true}, {"firing script", true},
    {"health", false},     {"ram damage", false},     {"survives ram", true},    {"hit score", false},
    {"kill score", false}, {"model index", true},     {"skin", true},            {"size", false}};

constexpr float kDegreesToRadians = 0.01745328f;
// A marker, not an angle. It is compared exactly, which works because 999 has an exact float form.
constexpr float kAimAtPlayer = 999.0f;

// Expects a freshly defaulted key: it sets either aimSpeed or velocity and leaves the other as it
// was, so a reused key could keep an old aim speed that overrides its new velocity.
void fillFireKey(const FieldValue* v, FireKey& key) {
  key.delay = v[0].f;
  key.digitSet = v[1].i;
  const float angle1 = v[2].f;
  const float angle2 = v[3].f;
  const float speed = v[4].f;
  for (int axis = 0; axis < 3; ++axis) {
    key.homing[axis] = v[5 + axis].f;
    key.offset[axis] = v[11 + axis].f;
  }
  key.startSize = v[8].f;
  const float endSize = v[9].f;
  key.lifetime = v[10].f;
  key.damage = v[14].f;
  key.sound = v[15].i;
  // The marker in either angle is enough to make the shot aimed; the other angle is then ignored.
  // File speeds are scaled by a quarter in both branches.
  if (angle1 == kAimAtPlayer || angle2 == kAimAtPlayer) {
    key.aimSpeed = speed * 0.25f;
  } else {
    const float a = angle1 * kDegreesToRadians;
    // Turns angle2 into 90 - angle2, so 0 lies in the play plane and 90 points along z. With speed
    // 4, s is 1: angles 0 and 0 give about (1, 0, 0), straight left; 90 and 0 give (0, 1, 0), up;
    // any angle1 with angle2 at 90 gives (0, 0, 1).
    const float b = (angle2 - 90.0f) * -1.0f * kDegreesToRadians;
    const float s = speed * 0.25f;
    key.velocity[0] = s * std::cos(a) * std::sin(b);
    key.velocity[1] = s * std::sin(a) * std::sin(b);
    key.velocity[2] = s * std::cos(b);
  }
  // A shot of no lifetime dies at its first update: it need not grow, and must not divide by zero.
  const float growth = key.lifetime > 0.0f ? (endSize - key.startSize) / key.lifetime : 0.0f;
  // Going from size 1 to 3 over a lifetime of 100 gives 0.02 per unit. A tiny positive lifetime
  // can still overflow the division to infinity, and the shot then keeps its size.
  key.growth = std::isfinite(growth) ? growth : 0.0f;
}

// Folder "Levels", number 7 and ".mvm" give "Levels/Enemies/enemy7.mvm".
std::string scriptPath(const std::string& folder, int32_t number, const char* extension) {
  return folder + "/Enemies/enemy" + std::to_string(number) + extension;
}

// Opens a script the definition names; false (and a note) when it does not open.
bool openScript(std::ifstream& file, const std::string& path, const std::string& defsName, int line,
                const char* what, int32_t id, ScriptNotes* notes) {
  // On success the stream is left open for the caller to read. A failure is noted against the
  // definition file and its line, since that is where the script number stands.
  file.open(path);
  if (file) return true;
  note(notes, defsName, line, std::string("definition ") + std::to_string(id) + ": its " + what + " \"" + path +
                                  "\" does not open");
  return false;
}

}  // namespace

// The sets are compared as whole numbers, not digit by digit, so 21 or 321 match no difficulty.
// Neither does 0, which is what keeps the head entry of a fire ring silent.
bool digitSetMatches(int32_t digitSet, int32_t forDifficulty) {
  switch (forDifficulty) {
    case DIFF_TRAINING: return digitSet == 1 || digitSet == 12 || digitSet == 13 || digitSet == 123;
    case DIFF_PILOT: return digitSet == 2 || digitSet == 12 || digitSet == 23 || digitSet == 123;
    case DIFF_VETERAN: return digitSet == 3 || digitSet == 13 || digitSet == 23 || digitSet == 123;
    default: return false;
  }
}

int32_t fireKeySound(int32_t sound) {
  switch (sound) {
    case 1: return SND_LASER2;
    case 2: return SND_ENEMY_FIRE1;
    case 3: return SND_FIRE_WEAPON_TYPE_D;
    case 4: return SND_BOSS_FIRE_SHOTS;
    default: return 0;
  }
}

bool readFireKey(ScriptReader& reader, FireKey& key, const std::string& name, int recordNumber, ScriptNotes* notes) {
  FieldValue v[16];
  if (readRecord(reader, kFireFields, 16, v, name, recordNumber, notes) != RR_READ) return false;
  // The key is reset only once the record has been read whole, so a failed read leaves the
  // caller's key as it was. The reset also clears the aim speed or velocity of an earlier record.
  key = FireKey();
  fillFireKey(v, key);
  return true;
}

bool readMotionKey(ScriptReader& reader, MotionKey& key, const std::string& name, int recordNumber,
                   ScriptNotes* notes) {
  FieldValue v[7];
  if (readRecord(reader, kMotionFields, 7, v, name, recordNumber, notes) != RR_READ) return false;
  // Also sets next back to null, which readMotionKeys relies on when it copies this key to the end
  // of its list.
  key = MotionKey();
  key.duration = v[0].f;
  key.x = v[1].f;
  key.y = v[2].f;
  key.z = v[3].f;
  key.easeX = v[4].i;
  key.easeY = v[5].i;
  key.easeZ = v[6].i;
  return true;
}

// Builds the list behind a head entry of zeros and hands it to the caller, who releases it with
// freeMotionKeys. A file without one complete record gives null, so a list that is returned has at
// least one key after the head.
MotionKey* readMotionKeys(std::istream& in, const std::string& name, ScriptNotes* notes) {
  ScriptReader reader(in);
  MotionKey* const head = new MotionKey();
  MotionKey* last = head;
  MotionKey read;
  for (int record = 1; readMotionKey(reader, read, name, record, notes); ++record) {
    MotionKey* const key = new MotionKey(read);
    last->next = key;
    last = key;
  }
  if (head->next) return head;
  delete head;
  return nullptr;
}

// The head is made when the first record arrives, so an empty file gives null. One record gives
// the ring head, key, head.
FireKey* readFireKeys(std::istream& in, const std::string& name, ScriptNotes* notes) {
  ScriptReader reader(in);
  FireKey* head = nullptr;
  FireKey* last = nullptr;
  FieldValue v[16];
  for (int record = 1; readRecord(reader, kFireFields, 16, v, name, record, notes) == RR_READ; ++record) {
    if (!head) head = last = new FireKey();
    FireKey* const key = new FireKey();
    fillFireKey(v, *key);
    last->next = key;
    last = key;
  }
  // Closes the ring, so a walk along next comes back to the head instead of ending in null.
  if (last) last->next = head;
  return head;
}

void freeMotionKeys(MotionKey* head) {
  while (head) {
    MotionKey* const following = head->next;
    delete head;
    head = following;
  }
}

void freeFireKeys(FireKey* head) {
  if (!head) return;
  // Starts behind the head and stops on reaching it again; a walk that waited for null would go
  // round the ring into deleted keys. The head goes last because the loop compares against it.
  FireKey* key = head->next;
  while (key && key != head) {
    FireKey* const following = key->next;
    delete key;
    key = following;
  }
  delete head;
}

// Each definition owns its keys. Two definitions naming the same script number have read it
// separately, so nothing is freed twice.
void freeEnemyDefinitions(EnemyDef* defs) {
  while (defs) {
    EnemyDef* const following = defs->next;
    freeMotionKeys(defs->moveKeys);
    freeMotionKeys(defs->rotateKeys);
    freeFireKeys(defs->fireKeys);
    delete defs;
    defs = following;
  }
}

EnemyDef* readEnemyDefinitions(const std::string& folder, ScriptNotes* notes) {
  const std::string defsName = folder + "/enemydefs.dat";
  std::ifstream file(defsName);
  if (!file) {
    note(notes, defsName, 0, "the definition file does not open: there are no custom enemies");
    return nullptr;
  }
  ScriptReader reader(file);
  EnemyDef* first = nullptr;
  EnemyDef* last = nullptr;
  FieldValue v[12];
  for (int record = 1; readRecord(reader, kDefinitionFields, 12, v, defsName, record, notes) == RR_READ; ++record) {
    const int line = reader.line();
    const int32_t id = v[0].i;
    const int32_t moveScript = v[1].i;
    const int32_t rotateScript = v[2].i;
    const int32_t fireScript = v[3].i;
    // The movement script is the one script a definition can't do without. A negative number for
    // the rotation or firing script just means there is none.
    if (moveScript < 0) {
      note(notes, defsName, line, "definition " + std::to_string(id) + " has no movement script: it is dropped");
      continue;
    }
    std::ifstream moveFile;
    if (!openScript(moveFile, scriptPath(folder, moveScript, ".mvm"), defsName, line, "movement script", id, notes)) {
      note(notes, defsName, line, "definition " + std::to_string(id) + " is dropped");
      continue;
    }
    // Allocated only after the movement script has opened, so the `continue` paths above have
    // nothing to release. If that script opens but holds no complete key, the definition stays
    // with null moveKeys.
    EnemyDef* const def = new EnemyDef();
    def->id = id;
    def->moveKeys = readMotionKeys(moveFile, scriptPath(folder, moveScript, ".mvm"), notes);
    if (rotateScript >= 0) {
      std::ifstream rotateFile;
      const std::string path = scriptPath(folder, rotateScript, ".rot");
      if (openScript(rotateFile, path, defsName, line, "rotation script", id, notes))
        def->rotateKeys = readMotionKeys(rotateFile, path, notes);
    }
    if (fireScript >= 0) {
      std::ifstream fireFile;
      const std::string path = scriptPath(folder, fireScript, ".fir");
      if (openScript(fireFile, path, defsName, line, "firing script", id, notes))
        def->fireKeys = readFireKeys(fireFile, path, notes);
    }
    def->health = v[4].f;
    def->ramDamage = v[5].f;
    def->survivesRam = v[6].i;
    def->hitScore = v[7].f;
    def->killScore = v[8].f;
    // Every index below 1 means no model and every one past the slots the hull:
    // the bounds keep each meaning, and the model variant (index - 1) in range.
    def->modelIndex = clampInt(v[9].i, 0, kEnemyModelSlots + 1);
    def->skin = v[10].i;
    def->size = v[11].f;
    // Appending at the tail keeps the order of the file, which decides the winner among equal ids
    // in findEnemyDef.
    if (last)
      last->next = def;
    else
      first = def;
    last = def;
  }
  return first;
}

