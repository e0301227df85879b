// The script linter: reads the enemy data, the boss files, the keyframe tracks
// and the cutscene scripts of a Levels folder with the game's own readers and
// reports every record the game would drop or misread, and values that would
// make an enemy, a boss, a fly-in or a cutscene misbehave. Exit status 1 when
// anything is reported.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/window.h"
#include "render/fonts.h"
#include "render/models/enemy_models.h"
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

// A position key's 999 takes a ship's own x or y.
constexpr float kShipCoordinate = 999.0f;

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
  BossDefinition record;
  bool dropped = false;
  for (int number = 1; readBossDefinition(reader, record, dropped, path, number, &notes); ++number) {
    const std::string where = "record " + std::to_string(number);
    if (record.id != 1.0f && record.id != 2.0f && record.id != 3.0f && record.id != 4.0f) {
      char text[32];
      std::snprintf(text, sizeof text, "%g", record.id);
      notes.push_back({path, reader.line(), where + " names boss " + text + ": the bosses are 1 to 4"});
    }
    const int32_t model = record.look.modelVariant, skin = record.look.skin;
    if (model < 0 || model >= kEnemyMeshCount)
      notes.push_back({path, reader.line(), where + ": model " + std::to_string(model) + " has no mesh"});
    if (skin < 1 || skin > 13)
      notes.push_back({path, reader.line(), where + ": skin " + std::to_string(skin) + " has no texture"});
  }
}

// --- The boss on screen ---------------------------------------------------------

// Every window shows the same height of the play plane, and a wider one more
// at the sides, so the boss must fit the narrowest window the game offers
// (1280x1024, 5:4); then it fits 4:3 and 16:9 as well.
constexpr float kPlayDepth = 20.0f;     // the world is drawn at z - 20
constexpr float kShipRangeX[2] = {-9.0f, 7.0f};
constexpr float kShipRangeY[2] = {-5.0f, 7.0f};
constexpr int kTurnSteps = 8;  // samples between two rotation keys

float aspectOf(const Resolution& r) { return static_cast<float>(r.width) / static_cast<float>(r.height); }

const Resolution& narrowestWindow() {
  const Resolution* narrowest = &resolutions[0];
  for (const Resolution& r : resolutions)
    if (aspectOf(r) < aspectOf(*narrowest)) narrowest = &r;
  return *narrowest;
}

struct Vec3 {
  float x, y, z;
};

// The mesh's vertices at the boss's drawing scale.
std::vector<Vec3> bossVertices(int32_t model, float size) {
  std::vector<Vec3> out;
  const MeshDesc& mesh = enemyModelMesh(model);
  if (!mesh.vertices || !mesh.vertexIndices) return out;
  int32_t count = 0;
  for (int32_t c = 0; c < mesh.cornerCount; ++c) count = std::max(count, mesh.vertexIndices[c] + 1);
  const float s = size * kBossDrawScale;
  for (int32_t v = 0; v < count; ++v)
    out.push_back({static_cast<float>(mesh.vertices[3 * v]) * s, static_cast<float>(mesh.vertices[3 * v + 1]) * s,
                   static_cast<float>(mesh.vertices[3 * v + 2]) * s});
  return out;
}

// As the boss draws: about z by rotZ, then y by rotY, then x by rotX.
Vec3 turned(const Vec3& v, const Vec3& angles) {
  const float toRad = 0.017453292f;
  const float cx = std::cos(angles.x * toRad), sx = std::sin(angles.x * toRad);
  const float cy = std::cos(angles.y * toRad), sy = std::sin(angles.y * toRad);
  const float cz = std::cos(angles.z * toRad), sz = std::sin(angles.z * toRad);
  const Vec3 a = {v.x, v.y * cx - v.z * sx, v.y * sx + v.z * cx};
  const Vec3 b = {a.x * cy + a.z * sy, a.y, -a.x * sy + a.z * cy};
  return {b.x * cz - b.y * sz, b.x * sz + b.y * cz, b.z};
}

// Every turn the fight loop passes through: from where the entrance left the
// boss, along each key and round the loop again. Without a loop the boss
// keeps the 90-degree turn about x it is drawn with.
std::vector<Vec3> fightTurns(const MotionKey* intro, const MotionKey* loop) {
  if (!loop || !loop->next) return {{90.0f, 0.0f, 0.0f}};
  Vec3 from = {0.0f, 0.0f, 0.0f};
  for (const MotionKey* key = intro ? intro->next : nullptr; key; key = key->next) from = {key->x, key->y, key->z};
  std::vector<Vec3> turns{from};
  for (int pass = 0; pass < 2; ++pass)
    for (const MotionKey* key = loop->next; key; key = key->next) {
      const Vec3 to = {key->x, key->y, key->z};
      for (int step = 1; step <= kTurnSteps; ++step) {
        const float t = static_cast<float>(step) / kTurnSteps;
        turns.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t});
      }
      from = to;
    }
  return turns;
}

// The share of a key's change an ease has made at time t (0 to 1) of the key.
float easedShare(int32_t ease, float t) {
  const float p = t * 1.570795f;
  switch (ease) {
    case 0: return t;
    case 1: return 1.0f - std::cos(p);
    case 2: return 0.5f - 0.5f * std::cos(2.0f * p);
    case -1: return std::sin(p);
    default: return 0.0f;  // the axis is not written
  }
}

// The places the fight loop takes the boss's centre through, sampled along
// every key from where the entrance left it and round the loop again. A 999
// is anywhere a ship can be: both ends of the ships' range stand for it.
std::vector<Vec3> fightCentres(const MotionKey* loop, const Vec3& start) {
  constexpr int kSteps = 16;
  std::vector<Vec3> centres;
  std::vector<float> from[3] = {{start.x}, {start.y}, {start.z}};
  for (int pass = 0; pass < 2; ++pass)
    for (const MotionKey* key = loop->next; key; key = key->next) {
      const float target[3] = {key->x, key->y, key->z};
      const int32_t ease[3] = {key->easeX, key->easeY, key->easeZ};
      std::vector<float> to[3];
      for (int a = 0; a < 3; ++a) {
        if (target[a] != kShipCoordinate)
          to[a] = {target[a]};
        else if (a == 2)
          to[a] = {0.0f};
        else
          to[a] = {a == 0 ? kShipRangeX[0] : kShipRangeY[0], a == 0 ? kShipRangeX[1] : kShipRangeY[1]};
        if (ease[a] < -1 || ease[a] > 2) to[a] = from[a];
      }
      for (int step = 0; step <= kSteps; ++step) {
        const float t = static_cast<float>(step) / kSteps;
        std::vector<float> at[3];
        for (int a = 0; a < 3; ++a)
          for (float f : from[a])
            for (float g : to[a]) at[a].push_back(f + (g - f) * easedShare(ease[a], t));
        for (float x : at[0])
          for (float y : at[1])
            for (float z : at[2]) centres.push_back({x, y, z});
      }
      for (int a = 0; a < 3; ++a) from[a] = to[a];
    }
  return centres;
}

// How far past the window's edges the boss reaches, as a share of the half
// width and half height (0 when it stays inside).
struct Overreach {
  float right = 0.0f, left = 0.0f, top = 0.0f, bottom = 0.0f;
};
Overreach bossOverreach(const std::vector<Vec3>& vertices, const std::vector<Vec3>& turns,
                        const std::vector<Vec3>& centres, float aspect) {
  const float halfY = static_cast<float>(std::tan(kViewAngleY * 0.5 * 3.14159265358979 / 180.0));
  const float halfX = halfY * aspect;
  Overreach o;
  std::vector<Vec3> shape(vertices.size());
  for (const Vec3& angles : turns) {
    for (size_t v = 0; v < vertices.size(); ++v) shape[v] = turned(vertices[v], angles);
    for (const Vec3& c : centres)
      for (const Vec3& t : shape) {
        const float depth = kPlayDepth - (c.z + t.z);
        if (depth <= 0.0f) continue;
        const float sx = (c.x + t.x) / (depth * halfX), sy = (c.y + t.y) / (depth * halfY);
        o.right = std::max(o.right, sx - 1.0f);
        o.left = std::max(o.left, -sx - 1.0f);
        o.top = std::max(o.top, sy - 1.0f);
        o.bottom = std::max(o.bottom, -sy - 1.0f);
      }
  }
  return o;
}

std::string overreachText(const Overreach& o) {
  std::string text;
  const auto add = [&](float share, const char* edge) {
    if (share <= 0.0f) return;
    char part[64];
    std::snprintf(part, sizeof part, "%s%s by %.0f%%", text.empty() ? "" : ", ", edge, std::ceil(share * 100.0f));
    text += part;
  };
  add(o.right, "the right edge");
  add(o.left, "the left edge");
  add(o.top, "the top");
  add(o.bottom, "the bottom");
  return text;
}

// Boss `n`'s fight loop with its mesh at its size and its turns: the whole
// boss stays on screen through the fight. The entrance may come from off
// screen.
void checkBossOnScreen(const std::string& folder, int n, ScriptNotes& notes) {
  const std::string base = folder + "/Bosses/boss" + std::to_string(n);
  ScriptNotes ignored;  // the keys' own faults are reported with the files
  MotionKey* const loop = readTrackFile(base + ".mvm", ignored);
  float total = 0.0f;
  for (const MotionKey* key = loop ? loop->next : nullptr; key; key = key->next) total += key->duration;
  // A loop of no time is not followed (reported with the file).
  if (total <= 0.0f) {
    freeMotionKeys(loop);
    return;
  }
  BossLook look = bossTableLook(2 * n, DIFF_TRAINING);
  std::ifstream definitions(folder + "/bossdefs.dat");
  if (definitions.is_open()) applyBossDefinitions(definitions, n, look);
  MotionKey* const entrance = readTrackFile(base + ".int", ignored);
  MotionKey* const intro = readTrackFile(base + ".iro", ignored);
  MotionKey* const turnsLoop = readTrackFile(base + ".rot", ignored);
  // Without an entrance the boss slides in to (8, 1, 0) and starts there.
  Vec3 start = {8.0f, 1.0f, 0.0f};
  for (const MotionKey* key = entrance ? entrance->next : nullptr; key; key = key->next)
    start = {key->x, key->y, key->z == kShipCoordinate ? 0.0f : key->z};
  const Resolution& window = narrowestWindow();
  const std::string off = overreachText(bossOverreach(bossVertices(look.modelVariant, look.size),
                                                      fightTurns(intro, turnsLoop), fightCentres(loop, start),
                                                      aspectOf(window)));
  if (!off.empty())
    notes.push_back({base + ".mvm", 0,
                     "in its fight the boss passes " + off + " of a " + std::to_string(window.width) + "x" +
                         std::to_string(window.height) + " window"});
  freeMotionKeys(loop);
  freeMotionKeys(entrance);
  freeMotionKeys(intro);
  freeMotionKeys(turnsLoop);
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
    checkBossOnScreen(folder, n, notes);
  }
  return files;
}

// --- Cutscenes ----------------------------------------------------------------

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
