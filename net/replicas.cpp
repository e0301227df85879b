/*
 * Keeps the client's copies of what the server simulates and draws them. parseServerRecords walks
 * a message, finds or makes the ClientNetObj for each record's tag and id, and parseFields passes
 * each lettered number to applyPose or applyField. Ship fields, and the boss's health and state,
 * are also written into this game's own PlayerObj and BossObj. Lists, index, counts and the one
 * number parser are shared, so netObjectMutex is held while records are applied and while the
 * lists are updated or drawn. Killing a replica only marks it and frees its index slot; the object
 * stays listed until a later update pass.
 */
#include "net/replicas.h"

#include <epoxy/gl.h>

#include <cmath>

#include "core/game_state.h"
#include "net/protocol.h"
#include "net/state.h"
#include "platform/window.h"
#include "render/layout.h"
#include "render/meshes.h"
#include "render/shaders.h"
#include "render/textures.h"
#include "world/bolts.h"
#include "world/boss.h"
#include "world/enemies.h"
#include "world/enemy_manager.h"
#include "world/players.h"
#include "world/powerups.h"

GameObj* remoteShots = nullptr;
GameObj* remoteObjects = nullptr;

namespace {

// A tag's place in kTags is its row in replicaIndex. A tag left out would get -1 from tagIndex,
// never be found again, and so gain a new replica with each record.
constexpr int kTagCount = 7;
constexpr char kTags[kTagCount] = {NT_SHIP1, NT_SHIP2, NT_BOSS, NT_ENEMY, NT_ENEMY_SHOT, NT_PLAYER_SHOT, NT_POWER_UP};

// The live replicas by tag and id: a record finds its replica at once.
ClientNetObj* replicaIndex[kTagCount][kMaxMirrorId + 1] = {};
// Entry 0 counts remoteObjects and entry 1 remoteShots. The constructor and destructor change
// them, kill does not, so a dead replica still counts towards the cap until it is deleted.
int32_t listCounts[2] = {};

int tagIndex(char tag) {
  for (int i = 0; i < kTagCount; ++i)
    if (kTags[i] == tag) return i;
  return -1;
}

bool isShotTag(char tag) { return tag == NT_ENEMY_SHOT || tag == NT_PLAYER_SHOT; }
int listOf(char tag) { return isShotTag(tag) ? 1 : 0; }
GameObj*& listHead(char tag) { return isShotTag(tag) ? remoteShots : remoteObjects; }

// The client's own record of the ship a '@' or '#' replica stands for.
PlayerObj* shipOf(char tag) {
  // Without player records the ship fields are read and dropped, since applyField passes them on
  // only when there is a ship.
  if (!playerMng.players) return nullptr;
  if (tag == NT_SHIP1) return &playerMng.players[0];
  if (tag == NT_SHIP2) return &playerMng.players[1];
  return nullptr;
}

// Holds only the last number read, so each field must take its value before the next readNumber.
// integer() and decimal() are two readings of that same number.
NumberParser recordParser;

bool isPoseLetter(char c) { return c == 'X' || c == 'Y' || c == 'Z' || c == 'R' || c == 'A' || c == 'P'; }

// The replica's pose fields, written into its ship for '@' and '#'.
void applyPose(ClientNetObj& r, char letter, float value) {
  // Any letter that is not one of the first five falls through to setFieldP, so callers must test
  // with isPoseLetter first.
  bool (*const setter)(NetworkObj&, float) = letter == 'X'   ? setFieldX
                                             : letter == 'Y' ? setFieldY
                                             : letter == 'Z' ? setFieldZ
                                             : letter == 'R' ? setFieldR
                                             : letter == 'A' ? setFieldA
                                                             : setFieldP;
  // The ship is written only when the setter returns true, and then takes the whole pose, not just
  // the field that came.
  if (!setter(r, value)) return;
  PlayerObj* const ship = shipOf(r.tag);
  if (!ship) return;
  ship->x = r.x;
  ship->y = r.y;
  ship->z = r.z;
  ship->rotX = r.rotX;
  ship->rotY = r.rotY;
  ship->rotZ = r.rotZ;
}

void requestBeam(int32_t& request) {
  // Only a request at 0 is raised; one that already has another value keeps it.
  if (request == 0) request = 1;
}

void applyShipField(ClientNetObj& r, PlayerObj& ship, char letter) {
  const int32_t v = recordParser.integer();
  switch (letter) {
    case ';':
      if (setFieldSemicolon(r, v)) ship.hyperActive = r.valueSemicolon;
      break;
    case 'B':
      // The setter's result decides whether a beam is requested. parseFields puts valueB back to 0
      // before these fields, so holding 2 from the last record does not hide a new 2.
      if (!setFieldB(r, v)) break;
      if (v == 1) requestBeam(ship.laserRequest);
      if (v == 2) requestBeam(ship.wideBeamRequest);
      if (v == 3) requestBeam(ship.omegaRequest);
      break;
    case 'D':
      if (setFieldD(r, v)) ship.score = static_cast<float>(r.valueD);
      break;
    // No copy is needed here: setSpeedLevel changes the ship itself.
    case 'E': r.setSpeedLevel(v); break;
    case 'F':
      if (setFieldF(r, v)) ship.refireLevel = r.valueF;
      break;
    case 'G':
      if (setFieldG(r, v)) ship.chargeLevel = r.valueG;
      break;
    case 'H': {
      // Saved first because setFieldH overwrites it. Going from 80 to 65 sets the health and marks
      // a hit; going from 65 to 80 sets the health alone.
      const int32_t before = r.valueH;
      if (!setFieldH(r, v)) break;
      ship.health = static_cast<float>(r.valueH);
      if (r.valueH < before) ship.hitState = 1;
      break;
    }
    case 'I':
      if (setFieldI(r, v)) ship.armorLevel = r.valueI;
      break;
    case 'J':
      if (setFieldJ(r, v)) ship.state = r.valueJ;
      break;
    case 'L':
      if (setFieldL(r, v)) ship.lives = r.valueL;
      break;
    case 'M':
      if (setFieldM(r, v)) ship.shipClass = r.valueM;
      break;
    case 'O':
      if (setFieldO(r, v)) ship.powerLevel = r.valueO;
      break;
    case 'Q':
      if (setFieldQ(r, v)) ship.charge = static_cast<float>(r.valueQ);
      break;
    case 'U':
      if (setFieldU(r, v)) ship.specialAmmo = r.valueU;
      break;
    case 'W':
      if (setFieldW(r, v)) ship.hyperEnergy = static_cast<float>(r.valueW);
      break;
    case 'e':
      if (setFieldLowerE(r, v)) ship.lifeRequest = r.valueLowerE == 1;
      break;
    default: break;
  }
}

void startFlash(ClientNetObj& r) {
  // A flash still running is left alone, so repeated 'g' fields do not prolong it.
  if (!(r.flash.time > 0.0f)) r.flash.start(4.0f);
}

void applyBossField(ClientNetObj& r, char letter) {
  BossObj* const boss = enemyMng.boss;
  const int32_t v = recordParser.integer();
  switch (letter) {
    case 'H':
      // The setter runs before the test for a boss, so the replica keeps the value even while
      // there is no BossObj to receive it.
      if (setFieldH(r, v) && boss) boss->health = static_cast<float>(r.valueH);
      break;
    case 'J':
      if (setFieldJ(r, v) && boss) boss->state = r.valueJ;
      break;
    case 'T':
      if (setFieldT(r, v) && boss) boss->maxHealth = static_cast<float>(r.valueT);
      break;
    case 'K': setFieldK(r, v); break;
    case 'M': setFieldM(r, v); break;
    // Read again as a decimal because v has lost the fraction, and valueS is the drawing scale.
    case 'S': setFieldS(r, recordParser.decimal()); break;
    case 'g': startFlash(r); break;
    default: break;
  }
}

void applyField(ClientNetObj& r, char letter) {
  if (isShipTag(r.tag)) {
    if (PlayerObj* const ship = shipOf(r.tag)) applyShipField(r, *ship, letter);
    return;
  }
  if (r.tag == NT_BOSS) {
    applyBossField(r, letter);
    return;
  }
  // Enemies, shots and power-ups have no local record, so their fields stay in the replica, where
  // the draw functions read them.
  const int32_t v = recordParser.integer();
  if (letter == 'S' && r.tag != NT_POWER_UP) setFieldS(r, recordParser.decimal());
  if (letter == 'M' && (r.tag == NT_ENEMY || r.tag == NT_POWER_UP)) setFieldM(r, v);
  if (r.tag == NT_ENEMY) {
    if (letter == 'K') setFieldK(r, v);
    if (letter == 'g') startFlash(r);
  }
  if (letter == 'C' && isShotTag(r.tag)) r.valueC = v;
  if (letter == 'N' && r.tag == NT_PLAYER_SHOT) r.valueN = v;
}

// Returns the position just past the closing '!', or length when there is none, which ends the
// caller's loop.
size_t skipRecord(const char* text, size_t length, size_t p) {
  while (p < length && text[p] != '!') ++p;
  return p < length ? p + 1 : p;
}

// A composed message has a header; the continuation of a split one starts "?!".
bool isContinuation(const char* text, size_t length) {
  // Only the first '?' counts: "?!:" is a continuation, while a text with no '?' runs to the end
  // and is taken as a new message.
  size_t p = 0;
  while (p < length && text[p] != '?') ++p;
  return p + 1 < length && text[p + 1] == '!';
}

// --- drawing ---

void drawEnemyModel(const ClientNetObj& r, float scale) {
  // The model number comes from the peer, so it is checked before it indexes the table; one
  // outside gives mesh 0.
  const int32_t mesh = r.valueM >= 0 && r.valueM < kEnemyModelSlots ? enemyMng.modelMeshes[r.valueM] : 0;
  glPushMatrix();
  glTranslatef(r.x, r.y, r.z - 20.0f);
  // OpenGL applies the last call first: the model turns about X, then Y, then Z, and is moved
  // last.
  glRotatef(r.rotZ, 0.0f, 0.0f, 1.0f);
  glRotatef(r.rotY, 0.0f, 1.0f, 0.0f);
  glRotatef(r.rotX, 1.0f, 0.0f, 0.0f);
  const bool shader = shadersEnabled && shaderPrograms[SH_NORMAL_MAP] != 0;
  // The program is bound for the textured pass only and released before the glow pass.
  if (shader) glUseProgram(static_cast<GLuint>(shaderPrograms[SH_NORMAL_MAP]));
  glBindTexture(GL_TEXTURE_2D, skinTexture(r.valueK));  // 0 for a skin outside the table
  drawMesh(mesh, scale);
  if (shader) glUseProgram(0);
  if (r.flash.time > 0.0f) drawMeshGlowing(mesh, scale);
  glPopMatrix();
}

void drawEnemyShot(const ClientNetObj& r) {
  glPushMatrix();
  glTranslatef(r.x, r.y, r.z - 20.0f);
  // Mirroring in X reverses the winding of the quad; drawRemoteObjects has face culling off while
  // it draws shots.
  glScalef(-1.0f, 1.0f, 1.0f);
  if (r.valueC == 1)
    glColor4ub(255, 0, 255, 255);
  else
    glColor4ub(255, 0, 0, 255);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindTexture(GL_TEXTURE_2D, textures[TEX_STAR]);
  drawMeshCulled(enemyMng.bulletQuad, r.valueS, r.x, r.y, r.z);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glPopMatrix();
}

void drawPlayerShot(const ClientNetObj& r) {
  // The whole part of valueS is the bolt kind. It must pass the range test before kind - 1 can
  // index shotMeshes.
  const int32_t kind = static_cast<int32_t>(r.valueS);
  if (kind < BK_NORMAL || kind > BK_SUPER || !playerMng.shotMeshes) return;
  const int32_t mesh = playerMng.shotMeshes[kind - 1];
  const float phase = static_cast<float>(r.valueN);
  glPushMatrix();
  glTranslatef(r.x, r.y, r.z - 20.0f);
  glColor4ub(255, 255, 255, 255);
  // First of two passes: the mask multiplies what is on the screen, so its black texels cut a dark
  // shape and its white ones change nothing. The second pass adds the coloured bolt into that
  // shape.
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  glBindTexture(GL_TEXTURE_2D, textures[shotMaskTexture(phase)]);
  glScalef(1.0f, -1.0f, 1.0f);
  drawMeshCulled(mesh, 1.0f, r.x, r.y, r.z);
  glBlendFunc(GL_ONE, GL_ONE);
  glBindTexture(GL_TEXTURE_2D, textures[shotTexture(phase)]);
  setBoltColour(kind, r.valueC);
  drawMeshCulled(mesh, 1.0f, r.x, r.y, r.z);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glPopMatrix();
}

void drawPowerUpReplica(const ClientNetObj& r) {
  if (r.valueM < 0 || r.valueM >= kPowerUpKindCount) return;
  // The sine takes the degrees as they are: the pulse the power-ups are known by.
  const float pulse = std::sin(r.rotX) * 0.5f + 0.5f;
  int32_t meshA = 0, meshB = 0;
  powerUpMeshesOf(r.valueM, meshA, meshB);
  glPushMatrix();
  glTranslatef(r.x, r.y, -20.0f);
  drawPowerUpModel(r.valueM, pulse, r.rotX, meshA, meshB, r.x, r.y, r.z);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glColor4ub(255, 0, 0, 255);
  glBindTexture(GL_TEXTURE_2D, textures[TEX_STAR]);
  // The pulse runs from 0 to 1, so the glow's scale runs from 0.9 to 1.4.
  drawMeshCulled(powerUpGlowQuad, pulse * 0.5f + 0.9f, r.x, r.y, r.z);
  glColor4ub(255, 255, 255, 255);
  // The lit, depth-tested state is put back because other models in remoteObjects may be drawn
  // after this one.
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glPopMatrix();
}

}  // namespace

ClientNetObj::ClientNetObj(char tag0, int32_t id0) : NetworkObj(listHead(tag0), tag0) {
  id = id0;
  ++listCounts[listOf(tag)];
  const int t = tagIndex(tag);
  // Takes the slot whatever it held, which is why kill and the destructor compare it with this
  // before clearing it.
  if (t >= 0 && id >= 0 && id <= kMaxMirrorId) replicaIndex[t][id] = this;
}

ClientNetObj::~ClientNetObj() {
  --listCounts[listOf(tag)];
  const int t = tagIndex(tag);
  // If shot 12 was killed and a later record made a new shot 12, the slot belongs to the new one;
  // deleting the old one must not clear it.
  if (t >= 0 && id >= 0 && id <= kMaxMirrorId && replicaIndex[t][id] == this) replicaIndex[t][id] = nullptr;
}

void ClientNetObj::kill() {
  // The object stays allocated and linked, so parseFields can finish the record and
  // ageRemoteObjects can step on to the next replica.
  alive = 0;
  const int t = tagIndex(tag);
  if (t >= 0 && id >= 0 && id <= kMaxMirrorId && replicaIndex[t][id] == this) replicaIndex[t][id] = nullptr;
}

bool ClientNetObj::setSpeedLevel(int32_t level) {
  PlayerObj* const ship = shipOf(tag);
  if (!ship) return false;
  // Clamped first: a peer's huge level would walk billions of steps under both locks.
  level = clampUpgradeLevel(level);
  if (level == valueE) return false;
  while (valueE < level) {
    ++valueE;
    // The ship's own level stops at 5 and 0 while valueE goes on. With the ship at 4, a walk from
    // 1 to 3 takes two steps but adds one level and one upgradeStep, so speedMul stays in step
    // with speedLevel.
    if (ship->speedLevel < 5) {
      ship->speedLevel += 1;
      ship->speedMul += ship->upgradeStep;
    }
  }
  while (valueE > level) {
    --valueE;
    if (ship->speedLevel > 0) {
      ship->speedLevel -= 1;
      ship->speedMul -= ship->upgradeStep;
    }
  }
  return true;
}

size_t ClientNetObj::parseFields(const char* text, size_t length, size_t p) {
  age = 0;
  // Pose letters count only as the leading run of a record; after another field they reach
  // applyField, which ignores them.
  while (p < length && isPoseLetter(text[p])) {
    const char letter = text[p];
    p = readNumber(recordParser, text, length, p + 1);
    applyPose(*this, letter, recordParser.decimal());
  }
  if (isShipTag(tag)) valueB = 0;  // a beam sent again in this record counts as new
  while (p < length && text[p] != '!') {
    const char letter = text[p];
    // This mark has no number, so the scan moves one character. Fields after it are still applied
    // to the dead replica.
    if (letter == '}') {
      kill();
      ++p;
      continue;
    }
    p = readNumber(recordParser, text, length, p + 1);
    applyField(*this, letter);
  }
  return p < length ? p + 1 : p;
}

// Only the flash runs on time; the position changes through records alone.
void ClientNetObj::update(float dt) { flash.countDown(dt); }

void ClientNetObj::draw() {
  if (tag == 0 || age > kMaxReplicaAge || age < 0 || isShipTag(tag)) return;
  switch (tag) {
    case NT_ENEMY: drawEnemyModel(*this, valueS); break;
    case NT_BOSS:
      // The boss is drawn at 2.5 times its sent scale: a valueS of 2 gives 5.
      if (valueJ != BS_NONE && valueJ != BS_DEAD) drawEnemyModel(*this, valueS * 2.5f);
      break;
    case NT_ENEMY_SHOT: drawEnemyShot(*this); break;
    case NT_PLAYER_SHOT: drawPlayerShot(*this); break;
    case NT_POWER_UP: drawPowerUpReplica(*this); break;
    default: break;
  }
}

ClientNetObj* findReplica(char tag, int32_t id) {
  const int t = tagIndex(tag);
  if (t < 0 || id < 0 || id > kMaxMirrorId) return nullptr;
  return replicaIndex[t][id];
}

int32_t replicaCount(int list) { return list == 1 ? listCounts[1] : listCounts[0]; }

void clearRemoteObjects() {
  // Counts and index are not reset here; each replica's destructor takes out its own share.
  clearObjList(remoteObjects, remoteObjects);
  clearObjList(remoteShots, remoteShots);
}

void ageRemoteObjects(GameObj* head) {
  for (GameObj* obj = head; obj; obj = obj->next) {
    ClientNetObj& r = static_cast<ClientNetObj&>(*obj);
    if (r.alive != 1) continue;
    if (r.age <= kMaxReplicaAge) ++r.age;  // saturates just past the limit
    // Ten missed messages leave a replica at age 10 and alive; the eleventh makes it 11 and kills
    // it. A ship stays at 11 until a record sets it back to 0.
    if (r.age > kMaxReplicaAge && !isShipTag(r.tag)) r.kill();
  }
}

void parseServerRecords(const char* text, size_t length) {
  std::lock_guard<std::mutex> hold(netObjectMutex);
  // A split message's later parts are one message to the replicas: ageing
  // them per part would expire objects still waiting in the remainder.
  if (!isContinuation(text, length)) {
    ageRemoteObjects(remoteObjects);
    ageRemoteObjects(remoteShots);
  }
  size_t p = serverRecordsStart(text, length);
  while (p < length) {
    // A double '!' ends the records; anything after it is not read.
    if (text[p] == '!' && p + 1 < length && text[p + 1] == '!') break;
    const char tag = text[p];
    if (!isNetTag(tag)) {
      ++p;
      continue;
    }
    size_t q = readNumber(recordParser, text, length, p + 1);
    // Ships and boss use id 0, which is free in the index because numbered objects start at 1.
    const int32_t id = tagHasId(tag) ? recordParser.integer() : 0;
    if (tagHasId(tag) && (id < 1 || id > kMaxMirrorId)) {
      // No object of ours: an id of 0 means none, others are out of range.
      p = id == 0 ? p + 1 : skipRecord(text, length, q);
      continue;
    }
    if (!tagHasId(tag)) q = p + 1;  // the ships and the boss carry no number
    ClientNetObj* replica = findReplica(tag, id);
    if (!replica) {
      // The cap stops only new replicas; records for those already listed are still applied.
      if (replicaCount(listOf(tag)) >= kMaxReplicasPerList) {
        p = skipRecord(text, length, q);
        continue;
      }
      replica = new ClientNetObj(tag, id);
    }
    p = replica->parseFields(text, length, q);
  }
}

void updateRemoteObjects(float dt) {
  // Moving the phase on makes this happen once, so later frames do not force gameState again.
  if (netPhase == NP_GAME_OVER && netMode == NM_CLIENT) {
    gameState = GS_GAME_OVER;
    netPhase = NP_GAME_OVER_SEEN;
  }
  std::lock_guard<std::mutex> hold(netObjectMutex);
  updateObjList(remoteObjects, dt, remoteObjects);
  updateObjList(remoteShots, dt, remoteShots);
}

void drawRemoteObjects() {
  if (netMode == NM_SERVER) return;
  beginEnemyModels();
  static const GLfloat noSpecular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  {
    // Held across both walks, so the client thread cannot add or kill a replica in the middle of
    // one.
    std::lock_guard<std::mutex> hold(netObjectMutex);
    for (GameObj* obj = remoteObjects; obj; obj = obj->next)
      if (obj->alive == 1) obj->draw();
    // Models come first with lighting and depth; the shots then blend over them, unlit and without
    // a depth test.
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glDisable(GL_FOG);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_MULTISAMPLE);
    glDisable(GL_CULL_FACE);
    for (GameObj* obj = remoteShots; obj; obj = obj->next)
      if (obj->alive == 1) obj->draw();
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, noSpecular);
  glColor4ub(255, 255, 255, 255);
}
