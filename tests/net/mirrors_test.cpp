// The server's mirrors and the client's replicas: records composed from real
// world objects, parsed back into replicas, and the ownership of the objects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/sound_requests.h"
#include "net/mirrors.h"
#include "net/protocol.h"
#include "net/replicas.h"
#include "net/state.h"
#include "tests/net/inflated.h"
#include "world/bolts.h"
#include "world/boss.h"
#include "world/enemies.h"
#include "world/enemy_manager.h"
#include "world/enemy_shots.h"
#include "world/game_setup.h"
#include "world/players.h"
#include "world/powerups.h"

namespace {

// Counts its deletions; stands for any listed object in the ownership tests.
class CountedObj : public GameObj {
 public:
  // The base takes the list head by reference and links the new object in, so the list owns it
  // from construction on.
  explicit CountedObj(GameObj*& list) : GameObj(list) {}
  ~CountedObj() override { ++deleted; }
  // Static, because the count must outlive the objects it counts. SetUp puts it back to zero.
  static int deleted;
};
int CountedObj::deleted = 0;

void clearReplicas() {
  std::lock_guard<std::mutex> hold(netObjectMutex);
  clearRemoteObjects();
}

int countList(const GameObj* head) {
  int n = 0;
  for (; head; head = head->next) ++n;
  return n;
}

class MirrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!playerMng.players) initPlayerMng();
    connectNetHooks();  // the world's objects register their mirrors through it
    netMode = NM_SERVER;
    netPhase = NP_STARTED;
    gameMode = GM_MISSION;
    // Mirrors go before the lists are cleared. A mirrored object is shared, and its list deletes
    // it only once the mirror has handed it back.
    releaseServerMirrors();
    clearReplicas();
    clearObjList(enemyMng.enemies, enemyMng.enemies);
    clearObjList(enemyMng.bullets, enemyMng.bullets);
    clientBoss.reset();
    if (enemyMng.boss != &clientBoss) savedBoss = enemyMng.boss;  // SetUp may run again in a test
    // Parsed boss records write to enemyMng.boss, so the test reads what the client received from
    // clientBoss and the manager's own boss stays untouched.
    enemyMng.boss = &clientBoss;
    // Speed changes build on these values. From level 0 and a multiplier of 1.0, three steps of
    // 0.06 give 1.18.
    for (int i = 0; i < 2; ++i) {
      playerMng.players[i].speedLevel = 0;
      playerMng.players[i].speedMul = 1.0f;
      playerMng.players[i].upgradeStep = 0.06f;
    }
    CountedObj::deleted = 0;
  }

  void TearDown() override {
    // The same order as in SetUp: the mirrors hand back their objects first, then the lists delete
    // them.
    releaseServerMirrors();
    clearReplicas();
    clearObjList(enemyMng.enemies, enemyMng.enemies);
    clearObjList(enemyMng.bullets, enemyMng.bullets);
    clearObjList(shotList, shotList);
    clearObjList(powerUpList, powerUpList);
    netMode = NM_OFF;
    netPhase = NP_LOBBY;
    enemyMng.boss = savedBoss;  // never left pointing into this fixture once it is freed
  }

  // One server tick: the records composed, wrapped as a message and handed to the client.
  std::string tick(bool lobby = false) {
    netPhase = lobby ? NP_LOBBY : NP_STARTED;
    // Composing writes a record into each mirror and collecting joins them, so the order cannot be
    // swapped. Both ends run in this process and share the player and enemy managers.
    composeAllMirrorRecords();
    const std::string records = collectMirrorRecords(lobby);
    // Each record brings its own '!', so "$5!" becomes "?_1!:$5!!!". The number in the header
    // makes this a new tick, which ages the replicas.
    const std::string message = "?_1!:" + records + "!!";
    parseServerRecords(message.data(), message.size());
    return records;
  }

  // One server tick over the wire: the message composed, fitted into the
  // budget (or the remainder sent instead), inflated and parsed as the client does.
  void tickOverWire(int32_t budget, std::string& pending) {
    std::string message;
    // While a remainder is waiting nothing new is composed. The rest of the old message goes out
    // first, so its records are not overtaken by newer ones.
    if (pending.empty()) {
      composeAllMirrorRecords();
      std::string header;
      composeServerHeader(header);
      composeServerMessage(message, header, "", collectMirrorRecords(false));
    } else {
      // No tick number here, which marks a continuation: its arrival does not age the replicas
      // that are still waiting for their turn.
      message = "?!:" + pending;
    }
    std::vector<uint8_t> bytes;
    // Fills bytes up to the budget and leaves in pending whatever did not fit, or nothing when the
    // message is finished.
    fitMessage(message, budget, bytes, pending);
    // ASSERT needs a void function and leaves only this helper, not the test that called it.
    ASSERT_LE(bytes.size(), static_cast<size_t>(budget));
    const std::string text = inflatedText(bytes);
    parseServerRecords(text.data(), text.size());
  }

  EnemyA* newEnemy(float y) {
    // No mirror is made here: with the hooks connected and the server mode on, the enemy registers
    // its own. The enemy list owns the object.
    return new EnemyA(2, enemyMng.enemies, false, y, 0.1f, 0.0f, enemyMng.modelMeshes, 0);
  }

  BossObj clientBoss;
  BossObj* savedBoss = nullptr;
  GameObj* shotList = nullptr;
  GameObj* powerUpList = nullptr;
};

TEST_F(MirrorTest, RecordsOverSeveralTicksRebuildEveryKindOnTheClient) {
  EnemyA* enemy = newEnemy(2.5f);
  enemy->z = -1.25f;
  // Angles travel with one decimal, rounded down, so this arrives as 33.3.
  enemy->rotZ = 33.37f;
  enemy->size = 1.5f;
  auto* shot = new EnemyProjectile(enemyMng.bullets, -3.0f, 2.0f, 0.0f, 0.2f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.5f,
                                   0.0f, 100.0f, 10.0f, playerMng.players, 0);
  auto* bolt = new PlayerProjectile(-4.0f, shotList, 1, 1.5f, 1.0f, BK_CHARGE, 0, 0);
  bolt->animPhase = 3.7f;
  auto* powerUp = new PowerUpObj(powerUpList, PU_ARMOR, 5.0f, -2.0f, 0, 0);
  // Power-ups do not register themselves when constructed like this. Without the call the count
  // below would be 3.
  mirrorPowerUp(powerUp);
  ASSERT_EQ(countList(serverObjects), 4);

  tick();
  // With the tick before the loop this makes four records for each object. The first two are whole
  // and the later ones hold changes only, so the final positions also prove that changes build on
  // the earlier values.
  for (int t = 0; t < 3; ++t) {
    enemy->x -= 0.5f;
    shot->x -= 0.2f;
    bolt->x += 1.0f;
    tick();
  }

  ClientNetObj* e = nullptr;
  for (GameObj* obj = remoteObjects; obj; obj = obj->next)
    if (static_cast<ClientNetObj*>(obj)->tag == NT_ENEMY) e = static_cast<ClientNetObj*>(obj);
  ASSERT_NE(e, nullptr);
  // Positions lose up to a few thousandths on the way, so moving values get a tolerance. Values
  // such as 2.5 survive exactly.
  EXPECT_NEAR(e->x, enemy->x, 0.004f);
  EXPECT_FLOAT_EQ(e->y, 2.5f);
  EXPECT_FLOAT_EQ(e->z, -1.25f);
  EXPECT_NEAR(e->rotZ, 33.3f, 1e-4f);
  EXPECT_FLOAT_EQ(e->valueS, 1.5f);
  EXPECT_EQ(e->valueK, enemy->skin);
  EXPECT_EQ(e->valueM, enemy->modelVariant);
  // Being mentioned in a message sets the age back to 0, and the last tick mentioned this enemy.
  EXPECT_EQ(e->age, 0);

  int shots = 0;
  // Shots of both sides share this list, apart from the enemies and power-ups in remoteObjects.
  for (GameObj* obj = remoteShots; obj; obj = obj->next) {
    const ClientNetObj& r = *static_cast<ClientNetObj*>(obj);
    ++shots;
    if (r.tag == NT_ENEMY_SHOT) {
      EXPECT_NEAR(r.x, shot->x, 0.004f);
      EXPECT_FLOAT_EQ(r.valueS, 1.5f);
      EXPECT_EQ(r.valueC, 1);  // it homes
    } else {
      EXPECT_EQ(r.tag, NT_PLAYER_SHOT);
      EXPECT_NEAR(r.x, bolt->x, 0.004f);
      EXPECT_FLOAT_EQ(r.valueS, 2.0f);
      EXPECT_EQ(r.valueC, 1);
      // The animation phase of 3.7 travels as a whole number, cut to 3.
      EXPECT_EQ(r.valueN, 3);
    }
  }
  EXPECT_EQ(shots, 2);
  const ClientNetObj* p = static_cast<ClientNetObj*>(remoteObjects);
  while (p && p->tag != NT_POWER_UP) p = static_cast<ClientNetObj*>(p->next);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->valueM, PU_ARMOR);
  EXPECT_FLOAT_EQ(p->y, -2.0f);
}

TEST_F(MirrorTest, HundredsOfObjectsArriveWholeOverTheSmallestBudget) {
  std::vector<EnemyA*> enemies;
  for (int i = 0; i < 300; ++i) {
    // Rows lie 0.04 apart, far more than the loss in transit, so a replica's y alone tells which
    // enemy it copies. Number 25 sits at y = -4.0, and (-4.0 + 5.0) / 0.04 gives 25 again.
    enemies.push_back(newEnemy(-5.0f + 0.04f * static_cast<float>(i)));
    enemies.back()->x = 16.0f - 0.1f * static_cast<float>(i);
  }
  std::string pending;
  int ticks = 0;
  // The limit of 1000 ticks ends the test if the remainder never drains.
  do {
    tickOverWire(166, pending);
    ++ticks;
  } while (!pending.empty() && ticks < 1000);
  // A replica goes at the eleventh tick without mention. More than 11 parts therefore show that
  // continuations leave the ages alone, or the first enemies would be gone before the last
  // arrived.
  EXPECT_GT(ticks, 11) << "split over more ticks than a replica lives unmentioned";
  // The second whole records, then a move, as further messages.
  for (int round = 0; round < 2; ++round) {
    // The first round repeats the whole records and the second carries only the new x.
    if (round == 1)
      for (EnemyA* e : enemies) e->x -= 1.0f;
    do tickOverWire(166, pending);
    while (!pending.empty());
  }
  // Index 0 counts remoteObjects and index 1 counts remoteShots. All 300 must be present, with
  // none lost at a split.
  EXPECT_EQ(replicaCount(0), 300);
  for (GameObj* obj = remoteObjects; obj; obj = obj->next) {
    const ClientNetObj& r = *static_cast<ClientNetObj*>(obj);
    const long i = std::lround((r.y + 5.0f) / 0.04f);  // each enemy has a row of its own
    ASSERT_TRUE(i >= 0 && i < 300) << r.y;
    const EnemyA& e = *enemies[static_cast<size_t>(i)];
    // Floored by the mirror, the writer and the replica: up to three thousandths low.
    EXPECT_NEAR(r.x, e.x, 0.004f) << r.id;
    EXPECT_NEAR(r.y, e.y, 0.004f) << r.id;
    EXPECT_FLOAT_EQ(r.valueS, 1.0f) << r.id;
    EXPECT_EQ(r.valueK, e.skin) << r.id;
  }
}

TEST_F(MirrorTest, FirstTwoRecordsAreWholeThenOnlyChangesTravel) {
  EnemyA* enemy = newEnemy(1.0f);
  const std::string first = tick();
  const std::string second = tick();
  const std::string third = tick();
  EXPECT_NE(first.find('S'), std::string::npos);
  EXPECT_NE(first.find('g'), std::string::npos);
  // Sending the whole record twice needs no change in the object: the second is the same text
  // again.
  EXPECT_EQ(first, second);
  // An unchanged object still sends its tag and number, for example "$5!". That mention is what
  // keeps its replica from aging out.
  EXPECT_EQ(third, "$" + std::to_string(static_cast<ClientNetObj*>(remoteObjects)->id) + "!");
  enemy->y = 1.5f;
  // Cutting third.size() - 1 characters skips the tag and number but not the final '!', so only
  // the change is compared.
  EXPECT_EQ(tick().substr(third.size() - 1), "Y1.5!");
  enemy->hitFlash->start(4.0f);
  // Two ticks run here, left to right, and the 'g' is looked for in the second. The flash must
  // still be in the record one tick after it was first sent.
  EXPECT_EQ(tick().back() == '!' && tick().find('g') != std::string::npos, true);
}

TEST_F(MirrorTest, AnEnemyOfOneTickSendsItsRemovalAndTheReplicaGoes) {
  EnemyA* enemy = newEnemy(0.0f);
  tick();
  ASSERT_EQ(countList(remoteObjects), 1);
  const int32_t id = static_cast<ClientNetObj*>(remoteObjects)->id;
  enemy->alive = 0;
  // From here on the mirror alone holds the enemy and deletes it at the next compose, so the
  // pointer must not be used again.
  updateObjList(enemyMng.enemies, 0.0f, enemyMng.enemies);  // the list lets it go: shared, so not deleted
  EXPECT_EQ(tick(), "$" + std::to_string(id) + "}!");
  // findReplica no longer returns a replica marked dead, though the object stays in the list until
  // updateRemoteObjects runs.
  EXPECT_EQ(findReplica(NT_ENEMY, id), nullptr);
  updateRemoteObjects(0.0f);
  EXPECT_EQ(countList(remoteObjects), 0);
  // The removal is sent exactly once. The mirror lives one compose longer than its object and then
  // goes itself.
  EXPECT_EQ(tick(), "");  // the mirror died at this compose
  EXPECT_EQ(serverObjects, nullptr);
}

TEST_F(MirrorTest, AnObjectLetGoBeforeItsFirstRecordSendsNothing) {
  EnemyA* enemy = newEnemy(0.0f);
  enemy->alive = 0;
  updateObjList(enemyMng.enemies, 0.0f, enemyMng.enemies);
  // The client has never heard of this number, so there is nothing to remove and the mirror stays
  // silent.
  EXPECT_EQ(tick(), "");
  EXPECT_EQ(remoteObjects, nullptr);
}

TEST_F(MirrorTest, ARemovedIdComesBackAsANewReplica) {
  const std::string a = "?_1!:$12X1S2K3M4g!!!";
  parseServerRecords(a.data(), a.size());
  ClientNetObj* first = findReplica(NT_ENEMY, 12);
  ASSERT_NE(first, nullptr);
  const std::string gone = "?_1!:$12}!!!";
  parseServerRecords(gone.data(), gone.size());
  // The old pointer may still be read here: the removal only marks the replica, and the next
  // update frees it.
  EXPECT_EQ(first->alive, 0);
  updateRemoteObjects(0.0f);
  EXPECT_EQ(remoteObjects, nullptr);
  const std::string again = "?_1!:$12X5!!!";
  parseServerRecords(again.data(), again.size());
  ClientNetObj* second = findReplica(NT_ENEMY, 12);
  ASSERT_NE(second, nullptr);
  EXPECT_FLOAT_EQ(second->x, 5.0f);
  // The new record gives no size, so 0 shows that nothing was carried over from the old owner of
  // the number, whose size was 2.
  EXPECT_FLOAT_EQ(second->valueS, 0.0f);
}

TEST_F(MirrorTest, ReplicasAgeOutAfterElevenMessagesButShipsStay) {
  const std::string seen = "?_1!:$7X1!@X2!!!";
  parseServerRecords(seen.data(), seen.size());
  const std::string quiet = "?_1!:!!";
  const std::string continuation = "?!:!!";
  // Ten ticks without mention are still within the limit. The continuations that follow must leave
  // the age at 10, so that the next tick is the eleventh.
  for (int i = 0; i < 10; ++i) parseServerRecords(quiet.data(), quiet.size());
  // The later parts of a split message do not count.
  for (int i = 0; i < 20; ++i) parseServerRecords(continuation.data(), continuation.size());
  ASSERT_NE(findReplica(NT_ENEMY, 7), nullptr);
  parseServerRecords(quiet.data(), quiet.size());
  EXPECT_EQ(findReplica(NT_ENEMY, 7), nullptr);
  // Ships have a single replica each and no number in their records, so they are looked up with id
  // 0.
  ClientNetObj* ship = findReplica(NT_SHIP1, 0);
  ASSERT_NE(ship, nullptr);
  for (int i = 0; i < 100; ++i) parseServerRecords(quiet.data(), quiet.size());
  EXPECT_EQ(ship->alive, 1);
  EXPECT_EQ(ship->age, kMaxReplicaAge + 1);  // saturates
  // A ship record also writes to the client's own player object, not just to the replica.
  EXPECT_FLOAT_EQ(playerMng.players[0].x, 2.0f);
}

TEST_F(MirrorTest, ShipRecordsCarryOnlyChangesAndShipTwoNoPose) {
  PlayerObj one, two;
  one.x = -8.0f;
  one.health = 87.9f;
  one.lives = 3;
  one.state = PS_ACTIVE;
  two.x = -7.0f;
  two.y = 4.0f;
  // New mirrors join at the head of the list. Making ship two first therefore puts the record of
  // ship one in front.
  new ServerNetObj(&two, NT_SHIP2);
  new ServerNetObj(&one, NT_SHIP1);
  const std::string first = tick();
  // Health is cut from 87.9 to 87. Ship two has moved to -7 and 4, yet its record is a bare "#!".
  EXPECT_EQ(first, "@X-8Y0Z0R0A0P0H87L3J3!#!");
  // The pose is sent whole twice like other records, but health, lives and state go out only when
  // they change.
  EXPECT_EQ(tick(), "@X-8Y0Z0R0A0P0!#!");
  EXPECT_EQ(tick(), "@!#!");
  EXPECT_FLOAT_EQ(playerMng.players[0].health, 87.0f);
  EXPECT_EQ(playerMng.players[0].lives, 3);
  one.health = 60.0f;
  two.laserTimer = 3.0f;
  // Both flags are cleared first, so the values checked below can only come from this tick's
  // records.
  playerMng.players[1].laserRequest = 0;
  playerMng.players[0].hitState = 0;
  // A running laser timer travels as the flag B1, not as its value of 3.0, and raises a laser
  // request on the client.
  EXPECT_EQ(tick(), "@H60!#B1!");
  EXPECT_EQ(playerMng.players[0].hitState, 1);  // health went down
  EXPECT_EQ(playerMng.players[1].laserRequest, 1);
}

TEST_F(MirrorTest, BossHealthTravelsTruncatedAndOnlyWhenItChanges) {
  BossObj serverBoss;
  serverBoss.state = BS_FIGHTING;
  serverBoss.size = 1.2f;
  serverBoss.skin = 6;
  serverBoss.modelVariant = 8;
  serverBoss.health = 35.5f;
  serverBoss.maxHealth = 40.0f;
  new ServerNetObj(&serverBoss, NT_BOSS);
  // Two ticks use up the whole records, so what follows shows changes only.
  tick();
  tick();
  serverBoss.health = 34.9f;
  // The change is judged on the whole number: 35.5 was sent as 35 and 34.9 becomes 34. The later
  // 34.2 is 34 again and sends nothing.
  EXPECT_EQ(tick(), "+H34!");
  serverBoss.health = 34.2f;
  EXPECT_EQ(tick(), "+!");
  // The cut happens on the way out; the server's own boss keeps its fraction.
  EXPECT_FLOAT_EQ(serverBoss.health, 34.2f);
  EXPECT_FLOAT_EQ(clientBoss.health, 34.0f);
  EXPECT_FLOAT_EQ(clientBoss.maxHealth, 40.0f);
  EXPECT_EQ(clientBoss.state, BS_FIGHTING);
  releaseServerMirrors();  // the boss is no list's: handed back, never deleted
}

// The boss is mirrored at accept, in the lobby, where its records do not travel:
// the first records that do must still be whole, or the boss stays size 0.
TEST_F(MirrorTest, BossRecordsHeldBackInTheLobbyTravelWholeLater) {
  BossObj serverBoss;
  serverBoss.size = 1.2f;
  serverBoss.skin = 6;
  new ServerNetObj(&serverBoss, NT_BOSS);
  // Records are composed in the lobby but not collected. If these five counted as sent, the two
  // whole records would be used up before the client saw one.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(tick(true), "");
  serverBoss.state = BS_FIGHTING;
  const std::string first = tick();
  EXPECT_NE(first.find("S1.2"), std::string::npos);
  EXPECT_NE(first.find("K6"), std::string::npos);
  ClientNetObj* boss = findReplica(NT_BOSS, 0);
  ASSERT_NE(boss, nullptr);
  EXPECT_FLOAT_EQ(boss->valueS, 1.2f);
  // A second run after the lobby again: whole once more.
  for (int i = 0; i < 12; ++i) tick(true);
  EXPECT_EQ(findReplica(NT_BOSS, 0), nullptr);  // aged out in the lobby
  updateRemoteObjects(0.0f);
  tick();
  ASSERT_NE(findReplica(NT_BOSS, 0), nullptr);
  EXPECT_FLOAT_EQ(findReplica(NT_BOSS, 0)->valueS, 1.2f);
  // Released while serverBoss still exists, because TearDown runs after this local is gone.
  releaseServerMirrors();
}

TEST_F(MirrorTest, ABossRecordWithStateZeroStillSetsTheClientsHealth) {
  const std::string text = "?_1!:+X1S1.2K6M8H25T30J0g!!!";
  parseServerRecords(text.data(), text.size());
  EXPECT_FLOAT_EQ(clientBoss.health, 25.0f);
  EXPECT_FLOAT_EQ(clientBoss.maxHealth, 30.0f);
  // State 0 is stored as BS_NONE, and it must not keep the health values in the same record from
  // being applied.
  EXPECT_EQ(clientBoss.state, BS_NONE);
  EXPECT_EQ(findReplica(NT_BOSS, 0)->valueJ, 0);  // drawn only while J is neither 0 nor -1
}

TEST_F(MirrorTest, IdsWrapFrom3000To1AndSkipThoseInUse) {
  GameObj* list = nullptr;
  GameObj* firstList = nullptr;  // the first power-up alone, so its list can let it go untouched by the others
  auto numbered = [](GameObj*& into) {
    auto* m = new ServerNetObj(new PowerUpObj(into, PU_SHIELD, 0.0f, 0.0f, 0, 0), NT_POWER_UP);
    // One record is composed so that the mirror counts as announced. An object let go earlier
    // would send no removal, and "=2999}!" below depends on one.
    composeMirrorRecord(*m, false);
    return m;
  };
  // The next number is one above the last: 2999, then 3000, then back to 1, as 0 is not a valid
  // number.
  lastMirrorId = 2998;
  ServerNetObj* a = numbered(firstList);
  ServerNetObj* b = numbered(list);
  ServerNetObj* c = numbered(list);
  EXPECT_EQ(a->id, 2999);
  EXPECT_EQ(b->id, 3000);
  EXPECT_EQ(c->id, 1);
  lastMirrorId = 2999;  // 3000 and 1 are still held
  // The search passes 3000 and 1, both in use, and settles on 2.
  EXPECT_EQ(numbered(list)->id, 2);
  // A mirror that is gone frees its number. It goes as in play: its list lets
  // the power-up go, the mirror deletes it and sends the removal, then dies.
  a->target->alive = 0;
  updateObjList(firstList, 0.0f, firstList);
  composeMirrorRecord(*a, false);
  EXPECT_EQ(a->record, "=2999}!");
  // The first compose wrote the removal and this one marks the mirror dead. Only then can the list
  // update drop it and free 2999.
  composeMirrorRecord(*a, false);
  updateObjList(serverObjects, 0.0f, serverObjects);
  lastMirrorId = 2998;
  EXPECT_EQ(numbered(list)->id, 2999);
  // The power-ups go back to their lists first. These lists are local, so TearDown cannot clear
  // them.
  releaseServerMirrors();
  clearObjList(list, list);
}

TEST_F(MirrorTest, SharedObjectsGoBackToTheirListsWhenTheLinkEnds) {
  GameObj* list = nullptr;
  auto* kept = new CountedObj(list);
  auto* letGo = new CountedObj(list);
  mirrorEnemy(kept);
  mirrorEnemy(letGo);
  // Ownership is 1 while the list alone owns an object, 0 while it is shared with a mirror, and -1
  // once the list has let it go and the mirror must delete it.
  EXPECT_EQ(kept->ownership, 0);
  letGo->alive = 0;
  updateObjList(list, 0.0f, list);
  EXPECT_EQ(letGo->ownership, -1);
  EXPECT_EQ(CountedObj::deleted, 0);
  releaseServerMirrors();
  // Releasing deletes only what no list holds any more. Deleting the kept object too would leave
  // its list with a dangling pointer.
  EXPECT_EQ(CountedObj::deleted, 1);  // the one its list had let go
  EXPECT_EQ(serverObjects, nullptr);
  EXPECT_EQ(kept->ownership, 1);
  clearObjList(list, list);  // the list owns it again and deletes it
  EXPECT_EQ(CountedObj::deleted, 2);
}

TEST_F(MirrorTest, ANewLinkHandsTheOldLinksObjectsBackToo) {
  GameObj* list = nullptr;
  auto* enemy = new CountedObj(list);
  mirrorEnemy(enemy);
  startMirrorLink(true);
  EXPECT_EQ(enemy->ownership, 1);
  // The enemy's mirror belonged to the old link and is gone; three new ones stand in its place.
  EXPECT_EQ(countList(serverObjects), 3);  // ship 1, ship 2, the boss
  EXPECT_EQ(static_cast<ServerNetObj*>(serverObjects)->tag, NT_BOSS);
  clearObjList(list, list);
  EXPECT_EQ(CountedObj::deleted, 1);
}

TEST_F(MirrorTest, SettersBringValuesIntoTheirRanges) {
  GameObj* list = nullptr;
  NetworkObj& enemy = *new NetworkObj(list, NT_ENEMY);
  NetworkObj& ship = *new NetworkObj(list, NT_SHIP1);
  NetworkObj& boss = *new NetworkObj(list, NT_BOSS);
  NetworkObj& power = *new NetworkObj(list, NT_POWER_UP);
  struct Case {
    const char* what;
    NetworkObj& obj;
    // Pairing each setter with the field it writes lets one loop cover them all.
    bool (*setter)(NetworkObj&, int32_t);
    int32_t given;
    int32_t NetworkObj::*field;
    int32_t stored;
  };
  // There are two ways to handle a bad value. Kinds and table indexes fall back to a default, such
  // as model 25 to 0 and skin 0 to 1, while amounts and levels move to the nearest bound, such as
  // upgrade 9 to 5 and lives -50 to -1.
  const Case cases[] = {
      {"a model variant of 25", enemy, setFieldM, 25, &NetworkObj::valueM, 0},
      {"a skin of 0", enemy, setFieldK, 0, &NetworkObj::valueK, 1},
      {"a ship class of 7", ship, setFieldM, 7, &NetworkObj::valueM, 0},
      {"a power-up kind of -1", power, setFieldM, -1, &NetworkObj::valueM, 0},
      {"an upgrade level of 9", ship, setFieldO, 9, &NetworkObj::valueO, 5},
      {"a negative refire level", ship, setFieldF, -3, &NetworkObj::valueF, 0},
      {"a ship state of 40", ship, setFieldJ, 40, &NetworkObj::valueJ, PS_OUT},
      {"a boss state of -99", boss, setFieldJ, -99, &NetworkObj::valueJ, BS_FINAL_EXPLOSION},
      {"a maximum health of 0", boss, setFieldT, 0, &NetworkObj::valueT, 1},
      {"lives of -50", ship, setFieldL, -50, &NetworkObj::valueL, -1},
      {"ammunition of -2", ship, setFieldU, -2, &NetworkObj::valueU, 0},
      {"hyper mode of 7", ship, setFieldSemicolon, 7, &NetworkObj::valueSemicolon, 0},
  };
  for (const Case& c : cases) {
    c.setter(c.obj, c.given);
    EXPECT_EQ(c.obj.*c.field, c.stored) << c.what;
  }
  // The setter returns whether the stored value changed. The table left 1 here, and -5 is clamped
  // to 1 again.
  EXPECT_FALSE(setFieldT(boss, -5)) << "the same clamped value is no change";
  clearObjList(list, list);
}

// Each bound is the size of the table the value indexes: its last entry
// travels, the one past it does not.
TEST_F(MirrorTest, BoundsFollowTheTables) {
  GameObj* list = nullptr;
  NetworkObj& enemy = *new NetworkObj(list, NT_ENEMY);
  NetworkObj& boss = *new NetworkObj(list, NT_BOSS);
  NetworkObj& ship = *new NetworkObj(list, NT_SHIP1);
  NetworkObj& power = *new NetworkObj(list, NT_POWER_UP);
  struct Case {
    const char* what;
    NetworkObj& obj;
    bool (*setter)(NetworkObj&, int32_t);
    int32_t NetworkObj::*field;
    int32_t last, fallback;
  };
  // Skins count from 1, so their last value is kSkinCount itself and their fallback is 1. The
  // other tables count from 0 and end at their size less one.
  const Case cases[] = {
      {"enemy model", enemy, setFieldM, &NetworkObj::valueM, kEnemyModelSlots - 1, 0},
      {"boss model", boss, setFieldM, &NetworkObj::valueM, kEnemyModelSlots - 1, 0},
      {"enemy skin", enemy, setFieldK, &NetworkObj::valueK, kSkinCount, 1},
      {"boss skin", boss, setFieldK, &NetworkObj::valueK, kSkinCount, 1},
      {"ship class", ship, setFieldM, &NetworkObj::valueM, kShipClassCount - 1, 0},
      {"power-up kind", power, setFieldM, &NetworkObj::valueM, kPowerUpKindCount - 1, 0},
  };
  for (const Case& c : cases) {
    // The last valid value is stored first, so the fallback afterwards is a visible change and not
    // a leftover.
    c.setter(c.obj, c.last);
    EXPECT_EQ(c.obj.*c.field, c.last) << c.what;
    c.setter(c.obj, c.last + 1);
    EXPECT_EQ(c.obj.*c.field, c.fallback) << c.what;
  }
  clearObjList(list, list);
  // The client's own ship class, and the sounds a server may ask for.
  netMode = NM_SERVER;
  const std::string classes[] = {"?#M" + std::to_string(kShipClassCount - 1) + "!!!",
                                 "?#M" + std::to_string(kShipClassCount) + "!!!"};
  // The order matters: the first message sets the last valid class, and the second, one past it,
  // must leave that in place. A client message with a bad class is ignored here, where the
  // mirror's setter falls back to 0.
  for (const std::string& m : classes) {
    parseClientMessage(m.data(), m.size());
    EXPECT_EQ(playerMng.players[1].shipClass, kShipClassCount - 1) << m;
  }
  for (auto& r : soundRequests) r = 0;
  // One past the last request must raise none, not even a neighbouring slot, so all of them are
  // checked.
  raiseSoundRequest(kSoundRequestCount + 1);
  for (const auto& r : soundRequests) EXPECT_EQ(r, 0);
  // Request numbers run up to and including kSoundRequestCount; soundRequestIndex turns the number
  // into its slot.
  raiseSoundRequest(kSoundRequestCount);
  EXPECT_EQ(soundRequests[soundRequestIndex(kSoundRequestCount)], 1);
  // The requests are global, so they are cleared again for the tests that follow.
  for (auto& r : soundRequests) r = 0;
}

TEST_F(MirrorTest, TheSpeedLevelWalksStepByStepAndIsClampedFirst) {
  PlayerObj& ship = playerMng.players[1];
  const std::string one = "?_1!:#E1!!!";
  parseServerRecords(one.data(), one.size());
  EXPECT_EQ(ship.speedLevel, 1);
  const std::string three = "?_1!:#E3!!!";
  parseServerRecords(three.data(), three.size());
  EXPECT_EQ(ship.speedLevel, 3);
  EXPECT_NEAR(ship.speedMul, 1.0f + 3 * 0.06f, 1e-5f);
  ship.speedLevel = 4;  // the client's own pick-up got there first
  const std::string huge = "?_1!:#E2000000000!!!";
  parseServerRecords(huge.data(), huge.size());
  // The level moves one step at a time, and each step changes the multiplier. Clamping 2000000000
  // to 5 beforehand leaves a single step from 4, not two billion.
  EXPECT_EQ(ship.speedLevel, 5);
  // The replica stores the clamped level too, not the number as it was received.
  EXPECT_EQ(findReplica(NT_SHIP2, 0)->valueE, 5);
  const std::string down = "?_1!:#E-7!!!";
  parseServerRecords(down.data(), down.size());
  // The lower end works alike: -7 becomes 0, and the level walks down from 5.
  EXPECT_EQ(ship.speedLevel, 0);
}

TEST_F(MirrorTest, RecordsWithoutAFittingIdMakeNoReplica) {
  const char* const texts[] = {
      "?_1!:$X1S2!!!",        // no id
      "?_1!:$0X1!!!",         // id 0
      "?_1!:$3001X1!!!",      // past the last number
      "?_1!:%-4X1!!!",        // negative
      "?_1!:&99999999999X1!!!",
  };
  // Valid numbers run from 1 to 3000. The last text holds one that does not fit into 32 bits, and
  // it must not wrap round to a valid one.
  for (const char* text : texts) {
    parseServerRecords(text, std::char_traits<char>::length(text));
    EXPECT_EQ(remoteObjects, nullptr) << text;
    EXPECT_EQ(remoteShots, nullptr) << text;
  }
  // A rejected record is skipped up to its own '!', so the good record after it is still read.
  const std::string good = "?_1!:$0X1!$3000X2!!!";
  parseServerRecords(good.data(), good.size());
  ASSERT_NE(findReplica(NT_ENEMY, 3000), nullptr);
  EXPECT_FLOAT_EQ(findReplica(NT_ENEMY, 3000)->x, 2.0f);
}

TEST_F(MirrorTest, TheReplicaListsAreCapped) {
  std::string text = "?_1!:";
  // Numbers are separate for each tag, so both shot kinds can use the full range. That asks for
  // two replicas per number, all in the one shot list.
  for (int id = 1; id <= kMaxMirrorId; ++id) text += "%" + std::to_string(id) + "X1!&" + std::to_string(id) + "X1!";
  text += "!!";
  parseServerRecords(text.data(), text.size());
  EXPECT_EQ(replicaCount(1), kMaxReplicasPerList);
  // The counter and the real length of the list must agree, because the cap is only as good as the
  // count.
  EXPECT_EQ(countList(remoteShots), kMaxReplicasPerList);
  // Known replicas still take their records.
  const std::string again = "?_1!:%1X4!!!";
  parseServerRecords(again.data(), again.size());
  // Shot 1 came first and so got in before the cap. A full list turns away new numbers but not
  // updates to old ones.
  EXPECT_FLOAT_EQ(findReplica(NT_ENEMY_SHOT, 1)->x, 4.0f);
}

}  // namespace
