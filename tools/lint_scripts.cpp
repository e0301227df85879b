// The script linter: reads the enemy data of a Levels folder with the game's
// own readers and reports every record the game would drop or misread, and
// values that would make an enemy misbehave. Exit status 1 when anything is
// reported.
#include <cstdio>
#include <map>
#include <string>

#include "world/enemy_manager.h"

namespace {

bool isEase(int32_t ease) { return ease >= -1 && ease <= 2; }

void checkMotionKeys(const MotionKey* head, const std::string& what, int32_t id, ScriptNotes& notes,
                     const std::string& defsName) {
  int number = 0;
  for (const MotionKey* key = head ? head->next : nullptr; key; key = key->next) {
    ++number;
    if (!isEase(key->easeX) || !isEase(key->easeY) || !isEase(key->easeZ))
      notes.push_back({defsName, 0, "definition " + std::to_string(id) + ": key " + std::to_string(number) + " of its " +
                                        what + " has an ease outside -1 to 2, so that axis stands still"});
    if (key->duration < 0.0f)
      notes.push_back({defsName, 0, "definition " + std::to_string(id) + ": key " + std::to_string(number) + " of its " +
                                        what + " has a negative duration"});
  }
}

void checkFireKeys(const FireKey* head, int32_t id, ScriptNotes& notes, const std::string& defsName) {
  if (!head) return;
  float delays = 0.0f;
  int number = 0;
  for (const FireKey* key = head->next; key && key != head; key = key->next) {
    ++number;
    delays += key->delay;
    const std::string where = "definition " + std::to_string(id) + ": firing record " + std::to_string(number);
    const bool fires = digitSetMatches(key->digitSet, 0) || digitSetMatches(key->digitSet, 1) ||
                       digitSetMatches(key->digitSet, 2);
    // Digit set 0 is the usual way to write a pause; any other set that names no difficulty is a slip.
    if (!fires && key->digitSet != 0)
      notes.push_back({defsName, 0, where + " has digit set " + std::to_string(key->digitSet) +
                                        ", which names no difficulty: it never fires"});
    if (fires && key->lifetime <= 0.0f)
      notes.push_back({defsName, 0, where + " fires shots of no lifetime: they vanish at once"});
    if (key->sound < 0 || key->sound > 4)
      notes.push_back({defsName, 0, where + " names sound " + std::to_string(key->sound) + " (1 to 4, or 0 for none)"});
  }
  if (delays <= 0.0f)
    notes.push_back({defsName, 0, "definition " + std::to_string(id) +
                                      ": its firing delays add up to zero or less, so it fires its whole ring every frame"});
}

void checkDefinitions(const EnemyDef* defs, ScriptNotes& notes, const std::string& defsName) {
  std::map<int32_t, int> seen;
  for (const EnemyDef* def = defs; def; def = def->next) {
    const std::string where = "definition " + std::to_string(def->id);
    if (def->id < 4) notes.push_back({defsName, 0, where + ": ids 1 to 3 name the fixed kinds, so no level can name it"});
    if (seen[def->id]++ == 1)
      notes.push_back({defsName, 0, where + " is given twice: levels only ever find the first"});
    if (!def->moveKeys) notes.push_back({defsName, 0, where + ": its movement script holds no key, so it vanishes at once"});
    if (def->modelIndex < 1 || (def->modelIndex > 13 && def->modelIndex <= 20))
      notes.push_back({defsName, 0, where + ": model " + std::to_string(def->modelIndex) + " has no mesh"});
    if (def->skin < 1 || def->skin > 13)
      notes.push_back({defsName, 0, where + ": skin " + std::to_string(def->skin) + " has no texture"});
    if (def->size <= 0.0f) notes.push_back({defsName, 0, where + ": a size of zero or less cannot be seen or hit"});
    if (def->health <= 0.0f) notes.push_back({defsName, 0, where + ": health of zero or less dies at the first hit"});
    checkMotionKeys(def->moveKeys, "movement script", def->id, notes, defsName);
    checkMotionKeys(def->rotateKeys, "rotation script", def->id, notes, defsName);
    checkFireKeys(def->fireKeys, def->id, notes, defsName);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s LEVELS_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  ScriptNotes notes;
  EnemyDef* const defs = readEnemyDefinitions(folder, &notes);
  checkDefinitions(defs, notes, folder + "/enemydefs.dat");
  int count = 0;
  for (const EnemyDef* def = defs; def; def = def->next) ++count;
  freeEnemyDefinitions(defs);
  for (const ScriptNote& n : notes) {
    if (n.line > 0)
      std::printf("%s:%d: %s\n", n.file.c_str(), n.line, n.text.c_str());
    else
      std::printf("%s: %s\n", n.file.c_str(), n.text.c_str());
  }
  std::printf("%d enemy definitions read, %zu problems\n", count, notes.size());
  return notes.empty() ? 0 : 1;
}
