/*
 * Turns live game objects into short text records for the other side, sending little more than
 * what changed since the last record. Each mirror keeps the values it last sent; the setters bring
 * a new value into range, compare it with the stored one and report a change, and the compose
 * functions append a letter and value when it changed or a full record is due. A tick composes
 * every record first and collects the text afterwards. The target's ownership field settles who
 * deletes it: 1 its own list, 0 shared with a mirror, -1 let go by the list and left to the
 * mirror.
 */
#include "net/mirrors.h"

#include <cmath>

#include "core/clamp.h"
#include "net/protocol.h"
#include "net/state.h"
#include "world/bolts.h"
#include "world/boss.h"
#include "world/enemies.h"
#include "world/enemy_manager.h"
#include "world/enemy_shots.h"
#include "world/players.h"
#include "world/powerups.h"

GameObj* serverObjects = nullptr;
int32_t lastMirrorId = 0;

namespace {

// M and K of a tag whose value names no table: what the wire allows them.
constexpr int32_t kUntabledFieldMax = 100;

// Numbers held by a mirror that still exists: a new object never takes one,
// so the client cannot mistake it for an old object whose removal is on its way.
bool idInUse[kMaxMirrorId + 1] = {};

// The exact comparison works because the setters floor the value first, so movement below the sent
// precision counts as no change: 1.2341 and 1.2348 both become 1.234 at three places.
bool storeFloat(float& field, float value) {
  if (field == value) return false;
  field = value;
  return true;
}

bool storeInt(int32_t& field, int32_t value) {
  if (field == value) return false;
  field = value;
  return true;
}

// Searches onwards from the last number given out, so a freed number rests until the count comes
// round again. After 3000 comes 1; if 1 is still held, the result is 2. The loop tries each number
// at most once, so it ends even when all are held.
int32_t allocateMirrorId() {
  for (int32_t tries = 0; tries < kMaxMirrorId; ++tries) {
    lastMirrorId = lastMirrorId >= kMaxMirrorId || lastMirrorId < 0 ? 1 : lastMirrorId + 1;
    if (!idInUse[lastMirrorId]) {
      idInUse[lastMirrorId] = true;
      return lastMirrorId;
    }
  }
  return 0;  // every number is held: the mirror tries again next tick
}

// The setter stands before "|| full" on purpose: it must run even in a full record, or the mirror
// would keep a stale value and the next comparison would be wrong. The other compose functions
// rely on the same order.
void composePose(ServerNetObj& m, const GameObj& t, bool full) {
  if (setFieldX(m, t.x) || full) appendLetterDecimal(m.record, 'X', m.x, 3);
  if (setFieldY(m, t.y) || full) appendLetterDecimal(m.record, 'Y', m.y, 3);
  if (setFieldZ(m, t.z) || full) appendLetterDecimal(m.record, 'Z', m.z, 2);
  if (setFieldR(m, t.rotX) || full) appendLetterDecimal(m.record, 'R', m.rotX, 1);
  if (setFieldA(m, t.rotY) || full) appendLetterDecimal(m.record, 'A', m.rotY, 1);
  if (setFieldP(m, t.rotZ) || full) appendLetterDecimal(m.record, 'P', m.rotZ, 1);
}

// Ship fields go only when they change, even in the first records: the
// replica starts from the same zeros as the mirror.
void composeShip(ServerNetObj& m, const PlayerObj& s) {
  std::string& out = m.record;
  if (setFieldM(m, s.shipClass)) appendLetterInteger(out, 'M', m.valueM);
  // Fractions are dropped before the comparison, so health falling from 49.7 to 49.2 sends
  // nothing, while 49.2 to 48.9 sends 48.
  if (setFieldH(m, truncToInt(s.health))) appendLetterInteger(out, 'H', m.valueH);
  if (setFieldQ(m, truncToInt(s.charge))) appendLetterInteger(out, 'Q', m.valueQ);
  if (setFieldW(m, truncToInt(s.hyperEnergy))) appendLetterInteger(out, 'W', m.valueW);
  if (setFieldO(m, s.powerLevel)) appendLetterInteger(out, 'O', m.valueO);
  if (setFieldG(m, s.chargeLevel)) appendLetterInteger(out, 'G', m.valueG);
  if (m.setSpeedLevel(s.speedLevel)) appendLetterInteger(out, 'E', m.valueE);
  if (setFieldI(m, s.armorLevel)) appendLetterInteger(out, 'I', m.valueI);
  if (setFieldF(m, s.refireLevel)) appendLetterInteger(out, 'F', m.valueF);
  if (setFieldD(m, truncToInt(s.score))) appendLetterInteger(out, 'D', m.valueD);
  if (setFieldU(m, s.specialAmmo)) appendLetterInteger(out, 'U', m.valueU);
  if (setFieldL(m, s.lives)) appendLetterInteger(out, 'L', m.valueL);
  if (setFieldJ(m, s.state)) appendLetterInteger(out, 'J', m.valueJ);
  if (setFieldSemicolon(m, s.hyperActive)) appendLetterInteger(out, ';', m.valueSemicolon);
  if (setFieldLowerE(m, s.lifeRequest ? 1 : 0)) appendLetterInteger(out, 'e', m.valueLowerE);
  // The beam is read straight from the timers and not compared with valueB, so its letter is
  // repeated in each record while the beam runs. At most one beam is sent, the laser first. A
  // laser timer above 5 does not count here, and the other two timers are then tested.
  if (s.laserTimer > 0.0f && s.laserTimer <= 5.0f)
    out += "B1";
  else if (s.wideBeamTimer > 0.0f)
    out += "B2";
  else if (s.omegaTimer > 0.0f)
    out += "B3";
}

void composeLooks(ServerNetObj& m, const EnemyObj& e, bool full) {
  if (setFieldS(m, e.size) || full) appendLetterDecimal(m.record, 'S', m.valueS, 1);
  if (setFieldK(m, e.skin) || full) appendLetterInteger(m.record, 'K', m.valueK);
  if (setFieldM(m, e.modelVariant) || full) appendLetterInteger(m.record, 'M', m.valueM);
}

// The letter carries no number: it is repeated for as long as the flash time is above zero, and
// also goes into each full record. The object must have a hitFlash, since it is read without a
// test.
void composeHitFlash(ServerNetObj& m, const EnemyObj& e, bool full) {
  if (e.hitFlash->time > 0.0f || full) m.record += 'g';
}

void composeBoss(ServerNetObj& m, const BossObj& b, bool full) {
  std::string& out = m.record;
  if (setFieldM(m, b.modelVariant) || full) appendLetterInteger(out, 'M', m.valueM);
  if (setFieldS(m, b.size) || full) appendLetterDecimal(out, 'S', m.valueS, 1);
  if (setFieldK(m, b.skin) || full) appendLetterInteger(out, 'K', m.valueK);
  if (setFieldH(m, truncToInt(b.health)) || full) appendLetterInteger(out, 'H', m.valueH);
  if (setFieldT(m, truncToInt(b.maxHealth)) || full) appendLetterInteger(out, 'T', m.valueT);
  if (setFieldJ(m, b.state) || full) appendLetterInteger(out, 'J', m.valueJ);
  composeHitFlash(m, b, full);
}

void composeEnemyShot(ServerNetObj& m, const EnemyProjectile& shot, bool full) {
  if (setFieldS(m, shot.size) || full) appendLetterDecimal(m.record, 'S', m.valueS, 1);
  if (storeInt(m.valueC, shot.isHoming() ? 1 : 0) || full) appendLetterInteger(m.record, 'C', m.valueC);
}

void composePlayerShot(ServerNetObj& m, const PlayerProjectile& shot, bool full) {
  if (setFieldS(m, static_cast<float>(shot.kind)) || full) appendLetterDecimal(m.record, 'S', m.valueS, 1);
  if (storeInt(m.valueC, shot.owner) || full) appendLetterInteger(m.record, 'C', m.valueC);
  if (storeInt(m.valueN, truncToInt(shot.animPhase)) || full) appendLetterInteger(m.record, 'N', m.valueN);
}

// The tag alone decides the cast, so a mirror must be made with the tag that fits its target's
// real class; a wrong pair would read another type's memory.
void composeFields(ServerNetObj& m, bool full) {
  GameObj& t = *m.target;
  switch (m.tag) {
    case NT_SHIP1:
    case NT_SHIP2: composeShip(m, static_cast<const PlayerObj&>(t)); break;
    case NT_ENEMY: {
      const EnemyObj& e = static_cast<const EnemyObj&>(t);
      composeLooks(m, e, full);
      composeHitFlash(m, e, full);
      break;
    }
    case NT_BOSS: composeBoss(m, static_cast<const BossObj&>(t), full); break;
    case NT_ENEMY_SHOT: composeEnemyShot(m, static_cast<const EnemyProjectile&>(t), full); break;
    case NT_PLAYER_SHOT: composePlayerShot(m, static_cast<const PlayerProjectile&>(t), full); break;
    case NT_POWER_UP:
      if (setFieldM(m, static_cast<const PowerUpObj&>(t).kind) || full) appendLetterInteger(m.record, 'M', m.valueM);
      break;
    default: break;
  }
}

// The game list has let the target go: the mirror deletes it and sends its removal once.
// This runs on the server thread: the destructors of every mirrored kind
// (enemies, the boss, shots, power-ups) free memory only and make no GL call;
// keep them so.
void removeTarget(ServerNetObj& m) {
  // The target is cleared but alive is left as it is, so the mirror outlives this tick and its
  // removal text can still be collected. Enemy 17 leaves "$17}!"; on the next tick the null target
  // marks the mirror dead and it is dropped.
  delete m.target;
  m.target = nullptr;
  if (m.id == 0) return;  // never sent: the client has nothing to remove
  m.record += m.tag;
  appendInteger(m.record, m.id);
  m.record += "}!";
}

// The new mirror is not lost: its base constructor receives the head of serverObjects, and that
// list owns it from then on. A null object is ignored.
void mirror(GameObj* obj, char tag) {
  if (obj) new ServerNetObj(obj, tag);
}

}  // namespace

bool isShipTag(char tag) { return tag == NT_SHIP1 || tag == NT_SHIP2; }

bool tagHasId(char tag) {
  return tag == NT_ENEMY || tag == NT_ENEMY_SHOT || tag == NT_PLAYER_SHOT || tag == NT_POWER_UP;
}

bool isNetTag(char tag) { return tagHasId(tag) || tag == NT_SHIP1 || tag == NT_SHIP2 || tag == NT_BOSS; }

NetworkObj::NetworkObj(GameObj*& head, char tag0) : GameObj(head), tag(tag0) {}

bool NetworkObj::setSpeedLevel(int32_t level) { return storeInt(valueE, clampUpgradeLevel(level)); }

int32_t clampUpgradeLevel(int32_t level) { return clampInt(level, 0, 5); }

bool setFieldX(NetworkObj& o, float v) { return storeFloat(o.x, floorToPlaces(v, 3)); }
bool setFieldY(NetworkObj& o, float v) { return storeFloat(o.y, floorToPlaces(v, 3)); }
bool setFieldZ(NetworkObj& o, float v) { return storeFloat(o.z, floorToPlaces(v, 2)); }
bool setFieldR(NetworkObj& o, float v) { return storeFloat(o.rotX, floorToPlaces(v, 1)); }
bool setFieldA(NetworkObj& o, float v) { return storeFloat(o.rotY, floorToPlaces(v, 1)); }
bool setFieldP(NetworkObj& o, float v) { return storeFloat(o.rotZ, floorToPlaces(v, 1)); }
bool setFieldS(NetworkObj& o, float v) { return storeFloat(o.valueS, floorToPlaces(v, 1)); }

// A value outside the range becomes 0 and is not clamped to the nearest end, so an unknown model
// or kind falls back to the first entry. For a tag without a table, 100 is kept and 101 becomes 0.
bool setFieldM(NetworkObj& o, int32_t v) {
  int32_t high = kUntabledFieldMax;
  if (isShipTag(o.tag)) high = kShipClassCount - 1;
  if (o.tag == NT_POWER_UP) high = kPowerUpKindCount - 1;
  if (o.tag == NT_ENEMY || o.tag == NT_BOSS) high = kEnemyModelSlots - 1;
  return storeInt(o.valueM, v < 0 || v > high ? 0 : v);
}

// Enemy and boss skins count from 1, so their fallback is 1; for other tags it is 0.
bool setFieldK(NetworkObj& o, int32_t v) {
  if (o.tag == NT_ENEMY || o.tag == NT_BOSS) return storeInt(o.valueK, v < 1 || v > kSkinCount ? 1 : v);
  return storeInt(o.valueK, v < 0 || v > kUntabledFieldMax ? 0 : v);
}

bool setFieldH(NetworkObj& o, int32_t v) { return storeInt(o.valueH, v); }
// The boss bar divides by it.
bool setFieldT(NetworkObj& o, int32_t v) { return storeInt(o.valueT, v < 1 ? 1 : v); }

// Ship and boss states are clamped to the ends of their enums; for any other tag the value is
// stored as it comes.
bool setFieldJ(NetworkObj& o, int32_t v) {
  if (isShipTag(o.tag)) v = clampInt(v, PS_NONE, PS_OUT);
  if (o.tag == NT_BOSS) v = clampInt(v, BS_FINAL_EXPLOSION, BS_FIGHTING);
  return storeInt(o.valueJ, v);
}

bool setFieldQ(NetworkObj& o, int32_t v) { return storeInt(o.valueQ, v); }
bool setFieldW(NetworkObj& o, int32_t v) { return storeInt(o.valueW, v); }
bool setFieldO(NetworkObj& o, int32_t v) { return storeInt(o.valueO, clampUpgradeLevel(v)); }
bool setFieldG(NetworkObj& o, int32_t v) { return storeInt(o.valueG, clampUpgradeLevel(v)); }
bool setFieldI(NetworkObj& o, int32_t v) { return storeInt(o.valueI, clampUpgradeLevel(v)); }
bool setFieldF(NetworkObj& o, int32_t v) { return storeInt(o.valueF, clampUpgradeLevel(v)); }
bool setFieldD(NetworkObj& o, int32_t v) { return storeInt(o.valueD, v); }
bool setFieldU(NetworkObj& o, int32_t v) { return storeInt(o.valueU, clampInt(v, 0, 9999)); }
// Unlike ammunition, lives may go down to -1, so that value reaches the other side unchanged.
bool setFieldL(NetworkObj& o, int32_t v) { return storeInt(o.valueL, clampInt(v, -1, 9999)); }
bool setFieldB(NetworkObj& o, int32_t v) { return storeInt(o.valueB, v); }
// Anything but 1 is stored as 0, so a 2 reads as off.
bool setFieldSemicolon(NetworkObj& o, int32_t v) { return storeInt(o.valueSemicolon, v == 1 ? 1 : 0); }
bool setFieldLowerE(NetworkObj& o, int32_t v) { return storeInt(o.valueLowerE, v == 1 ? 1 : 0); }

// Only an object its list owns outright becomes shared. One already marked -1 keeps that mark, and
// the first compose then deletes it.
ServerNetObj::ServerNetObj(GameObj* target0, char tag0) : NetworkObj(serverObjects, tag0), target(target0) {
  if (target->ownership == 1) target->ownership = 0;
}

// The number becomes free only here, after the removal record has had its tick. Ships, the boss
// and mirrors never given a number have id 0 and free nothing.
ServerNetObj::~ServerNetObj() {
  if (id > 0 && id <= kMaxMirrorId) idInUse[id] = false;
}

void mirrorPlayerShot(GameObj* shot) { mirror(shot, NT_PLAYER_SHOT); }
void mirrorEnemy(GameObj* enemy) { mirror(enemy, NT_ENEMY); }
void mirrorEnemyShot(GameObj* shot) { mirror(shot, NT_ENEMY_SHOT); }
void mirrorPowerUp(GameObj* powerUp) { mirror(powerUp, NT_POWER_UP); }

void startMirrorLink(bool withBoss) {
  // The old link's objects must be handed back before new mirrors take them, or the old mirrors'
  // release would set ownership to 1 under the new ones.
  releaseServerMirrors();
  if (playerMng.players) {
    mirror(&playerMng.players[0], NT_SHIP1);
    mirror(&playerMng.players[1], NT_SHIP2);
  }
  if (withBoss && enemyMng.boss) mirror(enemyMng.boss, NT_BOSS);
}

// Ownership is settled for every target before the list is cleared, because a mirror's destructor
// does not touch its target: an object marked -1 would otherwise leak, and a shared one would
// never return to its list.
void releaseServerMirrors() {
  for (GameObj* obj = serverObjects; obj; obj = obj->next) {
    ServerNetObj& m = static_cast<ServerNetObj&>(*obj);
    if (!m.target) continue;
    // On the server thread too: see removeTarget on why the delete is safe there.
    if (m.target->ownership == -1)
      delete m.target;
    else if (m.target->ownership == 0)
      m.target->ownership = 1;
    m.target = nullptr;
  }
  clearObjList(serverObjects, serverObjects);
}

// A new mirror sends two full records, then only changes: fullRecords goes 2, 1, 0. An unchanged
// enemy 17 still sends "$17!" after that, since tag, number and closing mark are always written.
void composeMirrorRecord(ServerNetObj& m, bool lobby) {
  m.record.clear();
  if (m.alive == 0 || !m.target) {
    m.alive = 0;
    return;
  }
  if (m.target->ownership == -1) {
    removeTarget(m);
    return;
  }
  const bool withId = tagHasId(m.tag);
  // With no number free the record stays empty and fullRecords is untouched, so the object still
  // starts with full records once it gets one.
  if (withId && m.id == 0 && (m.id = allocateMirrorId()) == 0) return;
  const bool full = m.fullRecords > 0;
  m.record += m.tag;
  if (withId) appendInteger(m.record, m.id);
  if (m.tag != NT_SHIP2) composePose(m, *m.target, full);
  composeFields(m, full);
  m.record += '!';
  // Composing has already stored the current values, so without this reset later comparisons would
  // find no change and the client would never receive them.
  if (lobby && !isShipTag(m.tag))
    m.fullRecords = 2;  // this record stays home: the first ones that travel go whole
  else if (m.fullRecords > 0)
    --m.fullRecords;
}

void composeAllMirrorRecords() {
  const bool lobby = isLobbyPhase(netPhase);
  for (GameObj* obj = serverObjects; obj; obj = obj->next) composeMirrorRecord(static_cast<ServerNetObj&>(*obj), lobby);
  // Dropping comes after composing, so mirrors found dead in this pass go at once, while those
  // that have just written a removal stay to be collected.
  updateObjList(serverObjects, 0.0f, serverObjects);
}

// The lobby flag should match the one used for composing: a record composed for play but held back
// here would lose its changes, as the mirror already counts them as sent.
std::string getMirrorRecordText(const ServerNetObj& m, bool lobby) {
  if (m.alive == 0) return std::string();
  if (lobby && !isShipTag(m.tag)) return std::string();
  return m.record;
}

// Reads the records without altering them, so a second call before the next compose gives the same
// text.
std::string collectMirrorRecords(bool lobby) {
  std::string text;
  for (GameObj* obj = serverObjects; obj; obj = obj->next)
    text += getMirrorRecordText(static_cast<const ServerNetObj&>(*obj), lobby);
  return text;
}
