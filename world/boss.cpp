/*
 * Runs a mission boss from its request to its last explosion, as a chain of states that two update
 * functions push along. updateBoss spawns it, brings it in, moves it, lets it fire and notices
 * when its health is gone; updateBossDeath then plays the death sequence. Health and looks come
 * from a built-in table that a definitions file may override. Scripts drive entry, motion and
 * fire, and where one does not open there is a simpler behaviour, such as sliding in, bobbing or
 * random fire. Keep the order in spawn: it resets the object first and fills it afterwards.
 */
#include "world/boss.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/sound.h"
#include "core/game_state.h"
#include "core/random.h"
#include "core/transition_requests.h"
#include "render/layout.h"
#include "render/meshes.h"
#include "render/simple_models.h"
#include "world/enemy_manager.h"
#include "world/enemy_scripts.h"
#include "world/enemy_shots.h"
#include "world/explosions.h"
#include "world/game_setup.h"
#include "world/players.h"
#include "world/shake.h"

namespace {

constexpr float kEntryX = 16.0f;
constexpr float kEntryY = 1.0f;
// Where a boss that slides in stops and starts its loops.
constexpr float kFightX = 8.0f;
// From x 16 to 8 the slide takes 100 units of dt.
constexpr float kSlideSpeed = 0.08f;
constexpr float kKillScore = 100.0f;
constexpr char kDefinitionsPath[] = "Levels/bossdefs.dat";

bool paused() { return gameState == GS_PAUSED; }

void reportMissing(const std::string& path, const char* consequence) {
  std::fprintf(stderr, "nyxarion2: %s does not open: %s\n", path.c_str(), consequence);
}

// The random fire's reload times (rand() % A + B) by level + difficulty, 2 to 10.
struct Reload {
  int32_t spread;
  float base;
};
constexpr Reload kShotReload[9] = {{20, 15.0f}, {20, 10.0f}, {19, 9.5f}, {18, 9.0f}, {17, 8.5f},
                                   {16, 8.0f},  {15, 7.5f},  {14, 7.0f}, {13, 6.5f}};
constexpr Reload kTwinShotReload[9] = {{25, 25.0f}, {20, 20.0f}, {19, 19.0f}, {18, 18.0f}, {17, 17.0f},
                                       {16, 16.0f}, {15, 15.0f}, {14, 14.0f}, {13, 13.0f}};

float reloadTime(const Reload (&table)[9]) {
  // Level 3 with difficulty 1 makes 4 and picks the third row: 0 to 18 plus 9.5, so 9.5 to 27.5
  // between shots. The clamp keeps unusual levels inside the table.
  const int32_t s = std::clamp(level + difficulty, 2, 10);
  const Reload& r = table[s - 2];
  return static_cast<float>(randomValue() % r.spread) + r.base;
}

float randomShotSpeed() { return (difficulty == DIFF_TRAINING ? 0.2f : 0.25f) * enemySpeedFactor; }

void straightShot(GameObj*& list, float x, float y, float z, float vy, PlayerObj* players, int32_t mesh) {
  // After the velocity come three homing values and the aim speed, all 0, so the shot keeps its
  // course. Then follow size 1, no growth, lifetime 1000 and damage 10.
  new EnemyProjectile(list, x, y, z, randomShotSpeed(), vy, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1000.0f,
                      10.0f, players, mesh);
}

// Somewhere on the boss's hull, for the death sequence.
void explodeOnHull(const BossObj& boss, int32_t kind) {
  // From 1 left of the boss to 2.9 right of it, and from 2 below to 1.9 above.
  const float ex = boss.x - 1.0f + static_cast<float>(randomValue() % 40) * 0.1f;
  const float ey = boss.y - 2.0f + static_cast<float>(randomValue() % 40) * 0.1f;
  spawnExplosion(ex, ey, boss.z, kind, 1);
}

}  // namespace

BossLook bossTableLook(int32_t forLevel, int32_t forDifficulty) {
  struct Row {
    float health[3];
    int32_t modelVariant, skin;
  };
  static const Row kRows[4] = {{{25.0f, 30.0f, 35.0f}, 2, 2},
                               {{35.0f, 40.0f, 45.0f}, 3, 5},
                               {{45.0f, 50.0f, 55.0f}, 4, 3},
                               {{50.0f, 55.0f, 60.0f}, 5, 4}};
  // Two levels share a row: up to 3 the first, 4 and 5 the second, 6 and 7 the third, from 8 the
  // last. spawn computes the boss number in the same way, so table and files agree.
  const Row& row = kRows[std::clamp(forLevel / 2, 1, 4) - 1];
  // The table has no size, so the default of BossLook stands unless the definitions file gives
  // one.
  BossLook look;
  look.health = row.health[std::clamp(forDifficulty, 0, 2)];
  look.modelVariant = row.modelVariant;
  look.skin = row.skin;
  return look;
}

// Returns false when reading must stop and true for a complete record. One that is complete but
// unusable also returns true, with dropped set, so the caller can go on to the next.
bool readBossDefinition(ScriptReader& reader, BossDefinition& out, bool& dropped, const std::string& name,
                        int recordNumber, ScriptNotes* notes) {
  const std::string where = "record " + std::to_string(recordNumber);
  // Filled apart from out, so a record that is cut short leaves the caller's copy as it was.
  BossDefinition read;
  if (!reader.readFloat(read.id)) {
    // Failing on the first number is the normal end of the file. Only text in its place earns a
    // note.
    if (notes && reader.stoppedOnText())
      notes->push_back({name, reader.line(), "\"" + reader.lastToken() + "\" is not a number: the rest is not read"});
    return false;
  }
  BossLook& look = read.look;
  // The order of these reads is the order of the values in the file.
  if (!reader.readFloat(look.health) || !reader.readFloat(look.size) || !reader.readInt(look.modelVariant) ||
      !reader.readInt(look.skin)) {
    if (notes) notes->push_back({name, reader.line(), where + " is cut short or holds text: it is dropped"});
    return false;
  }
  // A boss of no health would die at its first update, one of no size could not be hit.
  dropped = look.health <= 0.0f || look.size <= 0.0f;
  if (dropped && notes) notes->push_back({name, reader.line(), where + " has no health or no size: it is dropped"});
  out = read;
  return true;
}

void applyBossDefinitions(std::istream& in, int32_t number, BossLook& look, const std::string& name,
                          ScriptNotes* notes) {
  ScriptReader reader(in);
  BossDefinition record;
  bool dropped = false;
  // The search does not stop at a match, so of two usable records with the same number the later
  // one wins. The look stays unchanged if none matches.
  for (int n = 1; readBossDefinition(reader, record, dropped, name, n, notes); ++n)
    if (record.id == static_cast<float>(number) && !dropped) look = record.look;
}

BossObj::BossObj() {
  explosionKind = 3;
  reset();
}

BossObj::~BossObj() = default;

std::string BossObj::scriptPath(const char* extension) const {
  // Boss 2 with ".fir" gives Levels/Bosses/boss2.fir.
  return "Levels/Bosses/boss" + std::to_string(number) + extension;
}

void BossObj::closeFireScript() {
  if (fireScript.is_open()) fireScript.close();
  // The end-of-file state must go, or the exhausted test in fireFromScript could see it after a
  // restart.
  fireScript.clear();
  fireReader.reset();
}

void BossObj::openFireScript() {
  closeFireScript();
  fireScript.open(scriptPath(".fir"));
  fireRecordsRead = 0;
  // The reader exists only while the file is open; fireFromScript relies on that to end its loop.
  if (fireScript.is_open())
    fireReader.emplace(fireScript);
  else
    fireScript.clear();
}

// Puts the boss back to an idle state at the entry point and ends both tracks. The number, skin
// and texture keep their old values here, and spawn sets them afterwards.
void BossObj::reset() {
  x = kEntryX;
  y = kEntryY;
  z = 0.0f;
  rotX = rotY = rotZ = 0.0f;
  size = 1.0f;
  health = maxHealth = 20.0f;
  modelVariant = 1;
  model = 0;
  simpleModel = 0;
  shotMesh = 0;
  players = nullptr;
  state = BS_NONE;
  deathTime = 0.0f;
  std::fill(explosionTimers, explosionTimers + 3, 0.0f);
  bobPhase = shotTimer = twinShotTimer = scriptFireTimer = 0.0f;
  moveTrack.end();
  moveTrack.timeLeft = 0.0f;
  const float entry[3] = {kEntryX, kEntryY, 0.0f};
  std::copy(entry, entry + 3, moveTrack.start);
  std::copy(entry, entry + 3, moveTrack.target);
  rotateTrack.end();
  rotateTrack.timeLeft = 0.0f;
  std::fill(rotateTrack.start, rotateTrack.start + 3, 0.0f);
  std::fill(rotateTrack.target, rotateTrack.target + 3, 0.0f);
  hitFlash->time = 0.0f;
  hitFlash->fresh = false;
  introRunning = 0;
  hasFireScript = 0;
  closeFireScript();
}

void BossObj::spawn(PlayerObj* ships, const int32_t* modelMeshes, uint32_t simpleList, int32_t bulletMesh) {
  reset();
  state = BS_ENTERING;
  number = std::clamp(level / 2, 1, 4);
  // The table comes first and the file overrides it, so a missing file or record still leaves a
  // usable boss.
  BossLook look = bossTableLook(level, difficulty);
  std::ifstream definitions(kDefinitionsPath);
  if (definitions.is_open()) {
    ScriptNotes notes;
    applyBossDefinitions(definitions, number, look, kDefinitionsPath, &notes);
    sayScriptNotes(notes);
  } else {
    reportMissing(kDefinitionsPath, "the bosses keep their built-in health and looks");
  }
  health = look.health;
  size = look.size;
  modelVariant = look.modelVariant;
  skin = look.skin;
  texture = skinTexture(skin);
  // Two players face half as much health again: 30 becomes 45.
  if (playerCount >= 2) health *= 1.5f;
  // The variant can come from the file, so it is checked before it is used as an index; outside
  // the range the mesh is 0.
  model = (modelVariant >= 0 && modelVariant < kEnemyModelSlots) ? modelMeshes[modelVariant] : 0;
  simpleModel = simpleList;
  shotMesh = bulletMesh;
  players = ships;

  openFireScript();
  // Decides the kind of fire for the whole fight; updateFiring does not look at the file itself.
  hasFireScript = fireScript.is_open() ? 1 : 0;
  if (!hasFireScript) reportMissing(scriptPath(".fir"), "the boss fires at random");
  if (moveTrack.open(scriptPath(".int"), kEntryX, kEntryY, 0.0f)) {
    // In this state the boss can be hit and updateMotion drives it, while introRunning holds its
    // fire.
    state = BS_FIGHTING;  // it enters along the script
    introRunning = 1;
  } else {
    reportMissing(scriptPath(".int"), "the boss slides in");
  }
  // The result is not reported: the entry works without a turning script.
  rotateTrack.open(scriptPath(".iro"), 0.0f, 0.0f, 0.0f);
  // Taken after the factor for two players, so the boss starts at full health.
  maxHealth = health;
}

// Used when the boss slid in. After a scripted entry updateMotion changes to the same two scripts
// through its tracks.
void BossObj::startMainScripts() {
  state = BS_FIGHTING;
  if (!moveTrack.open(scriptPath(".mvm"), kFightX, kEntryY, 0.0f))
    reportMissing(scriptPath(".mvm"), "the boss bobs in place");
  if (!rotateTrack.open(scriptPath(".rot"), 0.0f, 0.0f, 0.0f))
    reportMissing(scriptPath(".rot"), "the boss does not turn");
}

void BossObj::updateMotion(float dt) {
  hitFlash->countDown(dt);
  const std::string movePath = scriptPath(".mvm");
  // The track is given the main script to go on with. Once it reports reopening, the entry is over
  // and the boss may fire.
  if (moveTrack.drive(positionOf(*this), TK_POSITION, false, movePath.c_str()).reopened) introRunning = 0;
  if (moveTrack.active != 1) {
    bobPhase += 0.025f * dt;
    // Without a move script y swings between -5 and 7, about once in 251 units of dt.
    y = 6.0f * std::sin(bobPhase) + 1.0f;
  }
  const std::string rotatePath = scriptPath(".rot");
  if (rotateTrack.drive(rotationOf(*this), TK_ROTATION, false, rotatePath.c_str()).reopened) introRunning = 0;
}

void BossObj::fireScriptedShot(const FireKey& key, GameObj*& bulletList) {
  // The x offset is subtracted, so a positive one lies to the left, the side the boss fires
  // towards. Offsets grow with the boss: 0.5 at size 2 is 2 units.
  new EnemyProjectile(bulletList, x - key.offset[0] * 2.0f * size, y + key.offset[1] * 2.25f * size,
                      z + key.offset[2] * 2.0f * size, key.velocity[0], key.velocity[1], key.velocity[2],
                      key.homing[0], key.homing[1], key.homing[2], key.aimSpeed, key.startSize, key.growth,
                      key.lifetime, key.damage, players, shotMesh);
  // A result of 0 means a silent shot.
  const int32_t sound = fireKeySound(key.sound);
  if (sound) requestSound(sound);
}

void BossObj::fireFromScript(float dt, GameObj*& bulletList) {
  bool reopened = false;
  // Keys are read until one sets a delay that lifts the timer above 0, so keys without a delay
  // fire together in one update.
  while (scriptFireTimer <= 0.0f && fireReader) {
    const bool exhausted = fireReader->atEnd() || fireReader->stoppedOnText() || fireScript.eof() || !fireScript;
    if (exhausted) {
      // A second start in one update: the script holds no delay, and would fire forever in this frame.
      if (reopened) {
        // This also drops the reader, so the loop does not start again on later updates. The boss
        // then stays silent, since hasFireScript still rules out random fire.
        closeFireScript();
        return;
      }
      reopened = true;
      openFireScript();
      continue;
    }
    FireKey key;
    ScriptNotes notes;
    const bool read = readFireKey(*fireReader, key, scriptPath(".fir"), fireRecordsRead + 1, &notes);
    sayScriptNotes(notes);
    if (!read) continue;  // the next test finds the end
    ++fireRecordsRead;
    // Added rather than set, so the overshoot is kept: -0.5 plus a delay of 10 gives 9.5. The
    // delay counts even if the key is skipped below, which keeps the timing equal on all
    // difficulties.
    scriptFireTimer += key.delay;
    // Besides the difficulty, the boss must be within 1 of the plane z = 0 to fire.
    if (digitSetMatches(key.digitSet, difficulty) && z > -1.0f && z < 1.0f) fireScriptedShot(key, bulletList);
  }
  if (fireReader && !paused()) scriptFireTimer -= dt;
}

void BossObj::fireAtRandom(float dt, GameObj*& bulletList) {
  if (shotTimer <= 0.0f) {
    shotTimer = reloadTime(kShotReload);
    const int32_t roll = randomValue() % 100;
    // The share of straight shots in percent; the rest use homing, so higher difficulties bring
    // more of those.
    const int32_t straightBelow = difficulty == DIFF_TRAINING ? 90 : (difficulty == DIFF_PILOT ? 60 : 50);
    if (roll < straightBelow) {
      // The sideways speed lies between -0.25 and 0.225.
      const float vy = static_cast<float>(randomValue() % 20) * 0.025f - 0.25f;
      straightShot(bulletList, x - 1.0f, y, z, vy, players, shotMesh);
      requestSound(SND_LASER2);
    } else {
      // Like a straight shot, but level and with the second homing value at 1.
      new EnemyProjectile(bulletList, x - 1.0f, y, z, randomShotSpeed(), 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f,
                          0.0f, 1000.0f, 10.0f, players, shotMesh);
      requestSound(SND_ENEMY_FIRE1);
    }
  } else if (!paused()) {
    shotTimer -= dt;
  }
  // This timer runs apart from the first, so both attacks can fall in the same update. Both start
  // at 0, so the first update of random fire shoots at once.
  if (twinShotTimer <= 0.0f) {
    requestSound(SND_LASER2);
    twinShotTimer = reloadTime(kTwinShotReload);
    straightShot(bulletList, x, y - 1.5f, z, 0.0f, players, shotMesh);
    straightShot(bulletList, x, y + 1.5f, z, 0.0f, players, shotMesh);
  } else if (!paused()) {
    twinShotTimer -= dt;
  }
}

void BossObj::updateFiring(float dt, GameObj*& bulletList) {
  // The timers stand still during a scripted entry, so no fire builds up for its end.
  if (introRunning == 1) return;
  if (hasFireScript)
    fireFromScript(dt, bulletList);
  else
    fireAtRandom(dt, bulletList);
}

void BossObj::draw() {
  glPushMatrix();
  glTranslatef(x, y, z - 20.0f);
  if (rotateTrack.active == 1) {
    // The last rotation given acts on the model first, so the order is x, then y, then z. Swapping
    // the calls would change the pose.
    glRotatef(rotZ, 0.0f, 0.0f, 1.0f);
    glRotatef(rotY, 0.0f, 1.0f, 0.0f);
    glRotatef(rotX, 1.0f, 0.0f, 0.0f);
  } else {
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
  }
  const bool flashing = hitFlash->time > 0.0f;
  if (models != 0) {
    if (skinTextureSlot(skin) >= 0) glBindTexture(GL_TEXTURE_2D, skinTexture(skin));
    drawMeshCulled(model, size * kBossDrawScale, x, y, z);
    // The flash is a second drawing over the first, so it needs the same size.
    if (flashing) drawMeshGlowing(model, size * kBossDrawScale);
  } else {
    glCallList(simpleModel);
    if (flashing) drawListGlowing(simpleModel);
  }
  glPopMatrix();
}

void updateBoss() {
  BossObj* const boss = enemyMng.boss;
  // Nothing happens before a boss is requested.
  if (gameMode != GM_MISSION || !boss || boss->state <= 0) return;
  if (boss->state == BS_REQUESTED)
    boss->spawn(enemyMng.players, enemyMng.modelMeshes, enemyMng.simpleModels[3], enemyMng.bulletQuad);
  const float dt = enemyMng.dt;
  if (!paused()) {
    if (boss->state == BS_ENTERING) {
      if (boss->x > kFightX) boss->x -= kSlideSpeed * dt;
      // Tested after the step, so the main scripts open in the update that reaches the spot.
      // Moving and firing begin with the next one.
      if (boss->x <= kFightX) boss->startMainScripts();
    } else if (boss->state == BS_FIGHTING) {
      boss->updateMotion(dt);
      boss->updateFiring(dt, enemyMng.bullets);
    }
  }
  // Stands outside the pause test and looks only at the health, so damage from any source counts.
  // The new state makes sure the score is paid once.
  if (boss->state == BS_FIGHTING && boss->health <= 0.0f) {
    for (int i = 0; i < playedShipCount(); ++i) boss->players[i].score += kKillScore;
    boss->state = BS_KILLED;
    // Whatever killed it (a bolt already did this), nothing of its fight outlives it.
    clearEnemyLists(enemyMng);
  }
}

void updateBossDeath() {
  BossObj* const boss = enemyMng.boss;
  if (gameMode != GM_MISSION || !boss || boss->state == BS_NONE) return;
  // The death moves on by at most one state per call: killed, dying, final explosion, dead. A
  // pause holds back only the dying state.
  if (boss->state == BS_KILLED) {
    boss->state = BS_DYING;
    boss->deathTime = 0.0f;
    std::fill(boss->explosionTimers, boss->explosionTimers + 3, 0.0f);
  } else if (boss->state == BS_DYING) {
    if (paused()) return;
    const float dt = enemyMng.dt;
    // Periods for explosion kinds 1, 2 and 3. As they differ, the bursts do not fall into one
    // beat.
    static const float kPeriods[3] = {12.0f, 15.0f, 10.0f};
    boss->deathTime += dt;
    for (int i = 0; i < 3; ++i) {
      boss->explosionTimers[i] += dt;
      if (boss->explosionTimers[i] <= kPeriods[i]) continue;
      // Subtracting keeps the overshoot, so the rhythm does not drift with the frame rate. A timer
      // gives at most one explosion per update.
      boss->explosionTimers[i] -= kPeriods[i];
      explodeOnHull(*boss, i + 1);
      requestSound(SND_SYNTH_EXPLOSION);
    }
    if (boss->deathTime >= kBossDeathLength) boss->state = BS_FINAL_EXPLOSION;
    boss->x -= 0.012f * dt;
  } else if (boss->state == BS_FINAL_EXPLOSION) {
    // Set at once, so the shake, the flash and the six explosions happen a single time.
    boss->state = BS_DEAD;
    startScreenShake();
    requestFlash(kBossFlashTime);
    requestSound(SND_SYNTH_EXPLOSION);
    for (int i = 0; i < 6; ++i) explodeOnHull(*boss, randomValue() % 3 + 1);
  }
}
