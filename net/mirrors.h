// The network mirrors: what the server sends of each travelling object, and
// the field setters that the server's mirrors and the client's replicas share.
#pragma once
#include <cstdint>
#include <string>

#include "core/objects.h"

// The record tag of an object on the wire.
enum NetTag : char {
  NT_SHIP1 = '@',
  NT_SHIP2 = '#',
  NT_BOSS = '+',
  NT_ENEMY = '$',
  NT_ENEMY_SHOT = '%',
  NT_PLAYER_SHOT = '&',
  NT_POWER_UP = '=',
};

// Object numbers run from 1 to this and then wrap.
constexpr int32_t kMaxMirrorId = 3000;

// The tags whose records carry an object number (all but the ships and the boss).
bool tagHasId(char tag);
// True for '@', '#', '+', '$', '%', '&' and '='.
bool isNetTag(char tag);
// The two ships' tags, '@' and '#'.
bool isShipTag(char tag);

// The last sent (server) or received (client) value of every record field of
// one object. x, y, z, rotX, rotY, rotZ hold the letters X, Y, Z, R, A, P.
class NetworkObj : public GameObj {
 public:
  NetworkObj(GameObj*& head, char tag);
  // Stores E; the client's replica also steps the ship it stands for.
  virtual bool setSpeedLevel(int32_t level);

  int32_t id = 0;  // 0 for the ships and the boss, else 1..kMaxMirrorId
  char tag = 0;
  float valueS = 0.0f;  // size; a player shot's kind as a decimal
  int32_t valueM = 0;   // ship class, model variant or power-up kind
  int32_t valueK = 0;   // skin
  int32_t valueC = 0;   // enemy shot homes; player shot's owner
  int32_t valueN = 0;   // player shot's animation phase
  int32_t valueH = 0;   // health
  int32_t valueT = 0;   // the boss's maximum health
  int32_t valueJ = 0;   // ship or boss state
  int32_t valueQ = 0;   // charge
  int32_t valueW = 0;   // hyper energy
  int32_t valueO = 0, valueG = 0, valueE = 0, valueI = 0, valueF = 0;  // upgrade levels
  int32_t valueD = 0;   // score
  int32_t valueU = 0;   // special ammunition
  int32_t valueL = 0;   // lives
  int32_t valueB = 0;   // running beam: 1 laser, 2 wide beam, 3 omega cannon
  int32_t valueSemicolon = 0;  // hyper mode on
  int32_t valueLowerE = 0;     // asks the partner for a life
};

// The field setters: each brings the value into its range, stores it and
// reports whether it changed. Decimals are floored to the places they travel with.
bool setFieldX(NetworkObj& obj, float value);
bool setFieldY(NetworkObj& obj, float value);
bool setFieldZ(NetworkObj& obj, float value);
bool setFieldR(NetworkObj& obj, float value);
bool setFieldA(NetworkObj& obj, float value);
bool setFieldP(NetworkObj& obj, float value);
bool setFieldS(NetworkObj& obj, float value);
bool setFieldM(NetworkObj& obj, int32_t value);
bool setFieldK(NetworkObj& obj, int32_t value);
bool setFieldH(NetworkObj& obj, int32_t value);
bool setFieldT(NetworkObj& obj, int32_t value);
bool setFieldJ(NetworkObj& obj, int32_t value);
bool setFieldQ(NetworkObj& obj, int32_t value);
bool setFieldW(NetworkObj& obj, int32_t value);
bool setFieldO(NetworkObj& obj, int32_t value);
bool setFieldG(NetworkObj& obj, int32_t value);
bool setFieldI(NetworkObj& obj, int32_t value);
bool setFieldF(NetworkObj& obj, int32_t value);
bool setFieldD(NetworkObj& obj, int32_t value);
bool setFieldU(NetworkObj& obj, int32_t value);
bool setFieldL(NetworkObj& obj, int32_t value);
bool setFieldB(NetworkObj& obj, int32_t value);
bool setFieldSemicolon(NetworkObj& obj, int32_t value);
bool setFieldLowerE(NetworkObj& obj, int32_t value);
// An upgrade level as it travels: 0..5.
int32_t clampUpgradeLevel(int32_t level);

// The server's mirror of one game object, on serverObjects.
class ServerNetObj : public NetworkObj {
 public:
  // Shares the target with its list: from now on the list only marks it -1
  // when it lets go, and this mirror deletes it.
  ServerNetObj(GameObj* target, char tag);
  // Frees the object number; never deletes the target.
  ~ServerNetObj() override;

  GameObj* target = nullptr;  // null once removed
  std::string record;         // composed this tick; empty when nothing is sent
  int32_t fullRecords = 2;    // records still to be sent in full
};

// The mirrors of the current link, newest first; guarded by worldLock.
extern GameObj* serverObjects;
// The last object number given out; kept across links.
extern int32_t lastMirrorId;

// Registration by game code on a connected server (main thread, update pass).
void mirrorPlayerShot(GameObj* shot);
void mirrorEnemy(GameObj* enemy);
void mirrorEnemyShot(GameObj* shot);
void mirrorPowerUp(GameObj* powerUp);

// The server thread at each accept, holding worldLock: empties serverObjects (handing the objects
// back first) and mirrors ship 1, ship 2 and, with withBoss, the boss.
void startMirrorLink(bool withBoss);
// At the end of a link: every object still shared goes back to its list, or
// is deleted when its list has already let go; then the mirrors are deleted.
void releaseServerMirrors();

// One mirror's record for this tick. In the lobby the records that do not
// travel keep their full-record count, so the first ones sent are whole.
void composeMirrorRecord(ServerNetObj& mirror, bool lobby);
// Every mirror's record in list order (in the lobby while netPhase says so),
// then the dead mirrors dropped.
void composeAllMirrorRecords();
// The records of all mirrors in list order.
std::string collectMirrorRecords(bool lobby);
// A mirror's record; empty when it is dead or does not travel in the lobby.
std::string getMirrorRecordText(const ServerNetObj& mirror, bool lobby);
