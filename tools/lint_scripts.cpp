// The script linter: reads the enemy data, the boss files, the keyframe tracks
// and the cutscene scripts of a Levels folder with the game's own readers and
// reports every record the game would drop or misread, and values that would
// make an enemy, a boss, a fly-in or a cutscene misbehave. Exit status 1 when
// anything is reported.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "render/fonts.h"
#include "world/boss.h"
#include "world/cutscene_scripts.h"
#include "world/dialogue_box.h"
#include "world/enemies.h"
#include "world/enemy_manager.h"
#include "world/game_setup.h"
#include "world/level_script.h"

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

void checkFireKeys(const FireKey* head, const std::string& owner, ScriptNotes& notes, const std::string& defsName) {
  if (!head) return;
  float delays = 0.0f;
  int number = 0;
  for (const FireKey* key = head->next; key && key != head; key = key->next) {
    ++number;
    delays += key->delay;
    const std::string where = owner + ": firing record " + std::to_string(number);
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
    notes.push_back({defsName, 0, owner + ": its firing delays add up to zero or less, so it fires its whole " +
                                      (owner == "the boss" ? "script twice and then stops" : "ring every frame")});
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
    checkFireKeys(def->fireKeys, "definition " + std::to_string(def->id), notes, defsName);
  }
}

// --- Skins ---

// A skin whose texture slot receives no image draws its model solid black.
void checkSkinImages(const EnemyDef* defs, const std::string& folder, ScriptNotes& notes) {
  const auto blank = [](int32_t skin) { return skin >= 1 && skin <= 13 && !skinHasImage(skin); };
  for (const EnemyDef* def = defs; def; def = def->next)
    if (blank(def->skin))
      notes.push_back({folder + "/enemydefs.dat", 0, "definition " + std::to_string(def->id) + ": skin " +
                                                        std::to_string(def->skin) +
                                                        " has no image, so the enemy is drawn solid black"});
  // A boss wears its table skin unless bossdefs.dat gives it another.
  for (int32_t boss = 1; boss <= 4; ++boss) {
    BossLook look = bossTableLook(2 * boss, DIFF_TRAINING);
    std::ifstream file(folder + "/bossdefs.dat");
    if (file) applyBossDefinitions(file, boss, look);
    if (blank(look.skin))
      notes.push_back({folder + "/bossdefs.dat", 0, "boss " + std::to_string(boss) + ": skin " +
                                                       std::to_string(look.skin) +
                                                       " has no image, so the boss is drawn solid black"});
  }
}

// --- Level scripts ---

constexpr int kLevelCount = 8;

std::string levelPath(const std::string& folder, int n) { return folder + "/level" + std::to_string(n) + ".dat"; }

bool namesADifficulty(int32_t digitSet) {
  return digitSetMatches(digitSet, DIFF_TRAINING) || digitSetMatches(digitSet, DIFF_PILOT) ||
         digitSetMatches(digitSet, DIFF_VETERAN);
}

// What a record read whole would still do wrong in play.
void checkLevelRecord(const LevelFileRecord& r, const EnemyDef* defs, const std::string& name, int line,
                      int number, ScriptNotes& notes) {
  const std::string where = "record " + std::to_string(number);
  auto report = [&](const std::string& text) { notes.push_back({name, line, where + text}); };
  if (r.delay < 0.0f) report(" has a negative delay: the records after it come early");
  if (r.type <= LT_NOTHING) return;  // a pause: its digit set does not matter
  if (!namesADifficulty(r.digitSet))
    report(" has digit set " + std::to_string(r.digitSet) + ", which names no difficulty: it never spawns");
  if (r.type >= LT_FIRST_CUSTOM) {
    bool found = false;
    for (const EnemyDef* def = defs; def && !found; def = def->next) found = def->id == r.type;
    if (!found) report(" names enemy definition " + std::to_string(r.type) + ", which does not exist: nothing spawns");
    return;
  }
  if ((r.type == LT_ENEMY_A || r.type == LT_ENEMY_B) && r.speed <= 0.0f)
    report(" has a speed of zero or less: the enemy never leaves and the area cannot end until it is shot");
  if (r.type == LT_ENEMY_A && r.bouncing != 0 && r.bouncing != 1)
    report(" has bouncing " + std::to_string(r.bouncing) + " (0 or 1)");
  if (r.type == LT_ENEMY_C && (r.pattern < 1 || r.pattern > 4))
    report(" has EnemyC pattern " + std::to_string(r.pattern) + " (1 to 4): it never moves");
}

// Reads one level file with the game's reader; prints its length and the
// enemies it sends on each difficulty.
void checkLevelFile(const std::string& name, int n, const EnemyDef* defs, ScriptNotes& notes) {
  std::ifstream file(name);
  if (!file) {
    notes.push_back({name, 0, "does not open: area " + std::to_string(n) + " would run on random enemies"});
    return;
  }
  ScriptReader reader(file);
  LevelFileRecord record;
  float length = 0.0f;
  int enemies[3] = {};
  int number = 1;
  for (; readLevelRecord(reader, record, name, number, &notes) == LR_READ; ++number) {
    checkLevelRecord(record, defs, name, reader.line(), number, notes);
    length += record.delay;
    if (record.type <= LT_NOTHING) continue;
    for (int32_t d = DIFF_TRAINING; d <= DIFF_VETERAN; ++d) enemies[d] += digitSetMatches(record.digitSet, d) ? 1 : 0;
  }
  std::printf("%s: %d records, %.0f s of script, enemies %d / %d / %d (Training / Pilot / Veteran)\n", name.c_str(),
              number - 1, length / 60.0f, enemies[0], enemies[1], enemies[2]);
}

// Every level file of a folder that has any; a folder of enemy data alone is no fault.
void checkLevelFiles(const std::string& folder, const EnemyDef* defs, ScriptNotes& notes) {
  bool any = false;
  for (int n = 1; n <= kLevelCount && !any; ++n) any = std::ifstream(levelPath(folder, n)).is_open();
  if (!any) return;
  for (int n = 1; n <= kLevelCount; ++n) checkLevelFile(levelPath(folder, n), n, defs, notes);
}

// --- Boss files and keyframe tracks ---

bool exists(const std::string& path) { return std::filesystem::is_regular_file(path); }

// Every key of a track file: eases, negative durations, and the keys' total.
float checkTrackKeys(const MotionKey* head, const std::string& path, ScriptNotes& notes) {
  float total = 0.0f;
  int number = 0;
  for (const MotionKey* key = head ? head->next : nullptr; key; key = key->next) {
    ++number;
    total += key->duration;
    const std::string where = "key " + std::to_string(number);
    if (!isEase(key->easeX) || !isEase(key->easeY) || !isEase(key->easeZ))
      notes.push_back({path, 0, where + " has an ease outside -1 to 2, so that axis stands still"});
    if (key->duration < 0.0f) notes.push_back({path, 0, where + " has a negative duration"});
  }
  return total;
}

// A track file as the game reads it; null when it does not exist.
MotionKey* readTrackFile(const std::string& path, ScriptNotes& notes) {
  if (!exists(path)) return nullptr;
  std::ifstream file(path);
  MotionKey* const keys = readMotionKeys(file, path, &notes);
  if (!keys) notes.push_back({path, 0, "holds no key"});
  return keys;
}

void checkBossFiring(const std::string& path, ScriptNotes& notes) {
  if (!exists(path)) return;
  std::ifstream file(path);
  FireKey* const keys = readFireKeys(file, path, &notes);
  if (!keys) notes.push_back({path, 0, "holds no firing record: the boss never fires"});
  checkFireKeys(keys, "the boss", notes, path);
  freeFireKeys(keys);
}

void checkBossDefinitions(const std::string& path, ScriptNotes& notes) {
  if (!exists(path)) return;
  std::ifstream file(path);
  ScriptReader reader(file);
  for (int record = 1;; ++record) {
    const std::string where = "record " + std::to_string(record);
    float id = 0.0f, health = 0.0f, size = 0.0f;
    int32_t model = 0, skin = 0;
    if (!reader.readFloat(id)) {
      if (reader.stoppedOnText())
        notes.push_back({path, reader.line(), "\"" + reader.lastToken() + "\" is not a number: the rest is not read"});
      return;
    }
    if (!reader.readFloat(health) || !reader.readFloat(size) || !reader.readInt(model) || !reader.readInt(skin)) {
      notes.push_back({path, reader.line(), where + " is cut short or holds text: it is dropped"});
      return;
    }
    if (id != 1.0f && id != 2.0f && id != 3.0f && id != 4.0f) {
      char number[32];
      std::snprintf(number, sizeof number, "%g", id);
      notes.push_back({path, reader.line(), where + " names boss " + number + ": the bosses are 1 to 4"});
    }
    if (health <= 0.0f || size <= 0.0f)
      notes.push_back({path, reader.line(), where + " has no health or no size: the game drops it"});
    if (model < 0 || model >= kEnemyMeshCount)
      notes.push_back({path, reader.line(), where + ": model " + std::to_string(model) + " has no mesh"});
    if (skin < 1 || skin > 13)
      notes.push_back({path, reader.line(), where + ": skin " + std::to_string(skin) + " has no texture"});
  }
}

// The bosses' intro and loop tracks, firing scripts and definitions.
int checkBosses(const std::string& folder, ScriptNotes& notes) {
  int files = 0;
  checkBossDefinitions(folder + "/bossdefs.dat", notes);
  for (int n = 1; n <= 4; ++n) {
    const std::string base = folder + "/Bosses/boss" + std::to_string(n);
    for (const char* extension : {".int", ".iro", ".mvm", ".rot"}) {
      const std::string path = base + extension;
      MotionKey* const keys = readTrackFile(path, notes);
      if (!keys) continue;
      ++files;
      const float total = checkTrackKeys(keys, path, notes);
      const bool loops = std::string(extension) == ".mvm" || std::string(extension) == ".rot";
      if (loops && total <= 0.0f)
        notes.push_back({path, 0, "a looping file without a positive duration: the boss stops following it"});
      freeMotionKeys(keys);
    }
    if (exists(base + ".fir")) ++files;
    checkBossFiring(base + ".fir", notes);
  }
  return files;
}

// --- Cutscenes ----------------------------------------------------------------

constexpr float kShipCoordinate = 999.0f;

// A ship track's target of 999 sends the ship to a ship's own place: a slip in
// a scripted flight.
void checkShipTrackTargets(const MotionKey* head, const std::string& path, ScriptNotes& notes) {
  int number = 0;
  for (const MotionKey* key = head->next; key; key = key->next) {
    ++number;
    if (key->x == kShipCoordinate || key->y == kShipCoordinate || key->z == kShipCoordinate)
      notes.push_back({path, 0, "key " + std::to_string(number) + " holds 999, which takes a ship's own place"});
  }
}

// The range of the first whole number of the events that take one.
struct EventRange {
  int32_t code;
  int32_t low, high;
  const char* what;
};
constexpr EventRange kEventRanges[] = {
    {CE_SOUND, 1, 25, "sound"},       {CE_COVER, 0, 3, "cover kind"},         {CE_UNCOVER, 0, 2, "uncover kind"},
    {CE_SCENERY, 0, 1, "streaks"},    {CE_MARKERS, 0, 1, "markers"},          {CE_EXPLOSION, 1, 5, "explosion kind"},
    {CE_MUSIC, 1, 7, "music"},        {CE_ENVIRONMENT, 0, 4, "environment"}};

// What an event's numbers must be for the event to do something.
void checkEvent(const EventRecord& e, int number, const std::string& path, ScriptNotes& notes) {
  const std::string where = "event " + std::to_string(number) + " (code " + std::to_string(e.code) + ")";
  const auto flag = [&](const std::string& text) { notes.push_back({path, 0, where + " " + text}); };
  // Code 0 is the usual way to write a pause.
  if (e.code < 0 || e.code > CE_ENVIRONMENT) flag("is no event: it does nothing");
  for (const EventRange& r : kEventRanges)
    if (e.code == r.code && (e.ints[0] < r.low || e.ints[0] > r.high))
      flag(std::string("names ") + r.what + " " + std::to_string(e.ints[0]) + " (" + std::to_string(r.low) + " to " +
           std::to_string(r.high) + ")");
  if (e.code == CE_SCROLL_RAMP && e.values[0] < 0.0f) flag("ramps the scroll speed below 0, which is taken as 0");
  if (e.delay < 0.0f) flag("has a negative delay");
}

void lintEventFile(const std::string& path, ScriptNotes& notes) {
  std::ifstream in(path);
  ScriptReader reader(in);
  EventRecord e;
  int number = 0;
  while (readEventRecord(reader, e, &notes, path)) checkEvent(e, ++number, path, notes);
  if (number == 0) notes.push_back({path, 0, "holds no event"});
}

// The two window heights the dialogue box must fit at: its width follows the
// height, so these cover every 4:3 and wider window of the settings.
struct BoxMeasure {
  int32_t height;
  float advances[kFontCodes];
};

float textWidth(const BoxMeasure& m, const std::string& text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  float width = 0.0f;
  for (size_t i = 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < kFontCodes) width += m.advances[c];
  }
  return width;
}

void lintDialogueFile(const std::string& path, const std::vector<BoxMeasure>& boxes, ScriptNotes& notes) {
  std::ifstream in(path);
  ScriptReader reader(in);
  DialogueRecord record;
  int number = 0;
  float lastDelay = 0.0f, lastDuration = 0.0f;
  while (readDialogueRecord(reader, record, &notes, path)) {
    ++number;
    lastDelay = record.delay;
    lastDuration = record.duration;
    for (int k = 0; k < kDialogueLines; ++k) {
      for (const BoxMeasure& m : boxes) {
        const float width = textWidth(m, record.lines[k]);
        const float room = dialogueLineRoom(m.height);
        if (width > room)
          notes.push_back({path, 0, "record " + std::to_string(number) + ", line " + std::to_string(k + 1) + ": " +
                                        std::to_string(static_cast<int>(width)) + " pixels wide at a window height of " +
                                        std::to_string(m.height) + ", the box holds " +
                                        std::to_string(static_cast<int>(room))});
      }
    }
  }
  if (number == 0) notes.push_back({path, 0, "holds no record"});
  // The end of the file closes the box: a last line needs its delay to be seen whole.
  if (lastDuration > 0.0f && lastDelay < lastDuration)
    notes.push_back({path, 0, "the file ends before its last line's time is up, and the box closes early"});
}

// The event and dialogue scripts of every cutscene the game can start (intro1
// to intro8, level1 to level8), read as the player reads them; their tracks
// are checkCutsceneTracks'.
int lintCutsceneScripts(const std::string& folder, const std::vector<BoxMeasure>& boxes, ScriptNotes& notes) {
  int files = 0;
  for (const char* kind : {"intro", "level"}) {
    for (int n = 1; n <= 8; ++n) {
      const std::string base = folder + "/Cutscenes/" + kind + std::to_string(n);
      if (exists(base + ".efc")) {
        ++files;
        lintEventFile(base + ".efc", notes);
      }
      if (exists(base + ".dlg")) {
        ++files;
        lintDialogueFile(base + ".dlg", boxes, notes);
      }
    }
  }
  return files;
}

// How long a level's script runs: every record's delay counts on every
// difficulty, and the area cannot end before the last one has passed.
bool levelScriptLength(const std::string& path, float& length) {
  std::ifstream file(path);
  if (!file) return false;
  ScriptReader reader(file);
  LevelFileRecord record;
  length = 0.0f;
  for (int number = 1; readLevelRecord(reader, record, path, number, nullptr) == LR_READ; ++number)
    length += record.delay;
  return true;
}

// A level cutscene is stopped when its area ends (the next area's intro, or
// the boss's arrival, which skips it): a line still showing then is cut off,
// and the lines after it never show.
void checkLevelDialogueTiming(const std::string& folder, ScriptNotes& notes) {
  for (int n = 1; n <= kLevelCount; ++n) {
    float length = 0.0f;
    const std::string dialogue = folder + "/Cutscenes/level" + std::to_string(n) + ".dlg";
    if (!exists(dialogue) || !levelScriptLength(levelPath(folder, n), length)) continue;
    std::ifstream in(dialogue);
    ScriptReader reader(in);
    DialogueRecord record;
    float start = 0.0f;
    for (int number = 1; readDialogueRecord(reader, record, nullptr, dialogue); ++number) {
      if (record.duration > 0.0f && start + record.duration > length) {
        char text[160];
        std::snprintf(text, sizeof text, "record %d shows from %.1f s to %.1f s, past the %.1f s of area %d's script",
                      number, start / 60.0f, (start + record.duration) / 60.0f, length / 60.0f, n);
        notes.push_back({dialogue, 0, text});
      }
      start += record.delay;
    }
  }
}

// The dialogue font at the game's sizes for the two heights (a 32nd of the height).
std::vector<BoxMeasure> measureBoxes(const char* fontFile) {
  std::vector<BoxMeasure> boxes;
  for (const int32_t height : {768, 480}) {
    BoxMeasure m{height, {}};
    if (measureFontAdvances(fontFile, height / 32, m.advances)) boxes.push_back(m);
  }
  return boxes;
}

// Every cutscene track; a fly-in must leave its ship inside the play area.
int checkCutsceneTracks(const std::string& folder, ScriptNotes& notes) {
  const std::string dir = folder + "/Cutscenes";
  if (!std::filesystem::is_directory(dir)) return 0;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string extension = entry.path().extension().string();
    static const char* const kTrackExtensions[] = {".cam", ".car", ".lit", ".p1m", ".p1r", ".p2m", ".p2r"};
    if (std::find(std::begin(kTrackExtensions), std::end(kTrackExtensions), extension) ==
        std::end(kTrackExtensions))
      continue;
    const std::string path = entry.path().string();
    MotionKey* const keys = readTrackFile(path, notes);
    if (!keys) continue;
    ++files;
    checkTrackKeys(keys, path, notes);
    const bool shipMove = extension == ".p1m" || extension == ".p2m";
    const bool flyIn = entry.path().stem() == "FlyIn" && shipMove;
    const MotionKey* last = keys;
    while (last->next) last = last->next;
    // 999 takes a ship's own place, which is in the play area.
    const bool inside = (last->x == 999.0f || (last->x >= -9.0f && last->x <= 5.0f)) &&
                        (last->y == 999.0f || (last->y >= -5.0f && last->y <= 7.0f));
    if (flyIn && !inside)
      notes.push_back({path, 0, "the fly-in ends outside the play area: the ship is put back at x -8"});
    else if (shipMove && !inside)
      notes.push_back({path, 0, "the ship track ends outside x -9 to 5, y -5 to 7: the ship is parked at x -8"});
    if (shipMove) checkShipTrackTargets(keys, path, notes);
    freeMotionKeys(keys);
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s LEVELS_FOLDER [FONT_FILE]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  ScriptNotes notes;
  EnemyDef* const defs = readEnemyDefinitions(folder, &notes);
  checkDefinitions(defs, notes, folder + "/enemydefs.dat");
  checkLevelFiles(folder, defs, notes);
  checkSkinImages(defs, folder, notes);
  int count = 0;
  for (const EnemyDef* def = defs; def; def = def->next) ++count;
  freeEnemyDefinitions(defs);
  const int bossFiles = checkBosses(folder, notes);
  const int trackFiles = checkCutsceneTracks(folder, notes);
  // Without the font the dialogue lines are read but not measured.
  std::vector<BoxMeasure> boxes;
  if (argc == 3) {
    boxes = measureBoxes(argv[2]);
    if (boxes.empty()) notes.push_back({argv[2], 0, "the font does not load, so no dialogue line is measured"});
  }
  const int scriptFiles = lintCutsceneScripts(folder, boxes, notes);
  checkLevelDialogueTiming(folder, notes);
  for (const ScriptNote& n : notes) {
    if (n.line > 0)
      std::printf("%s:%d: %s\n", n.file.c_str(), n.line, n.text.c_str());
    else
      std::printf("%s: %s\n", n.file.c_str(), n.text.c_str());
  }
  std::printf("%d boss files and %d cutscene tracks read\n", bossFiles, trackFiles);
  std::printf("%d cutscene event and dialogue scripts read\n", scriptFiles);
  std::printf("%d enemy definitions read, %zu problems\n", count, notes.size());
  return notes.empty() ? 0 : 1;
}
