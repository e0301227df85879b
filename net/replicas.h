// The client's replicas of the server's objects: made and fed by the client
// thread from the records, aged, updated and drawn by the main thread in
// place of the simulated world.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "core/objects.h"
#include "net/mirrors.h"

// A replica stops being drawn, and dies unless it is a ship, past this age.
constexpr int32_t kMaxReplicaAge = 10;
// The most replicas either list holds; records for more are skipped.
constexpr int32_t kMaxReplicasPerList = 3200;

class ClientNetObj : public NetworkObj {
 public:
  // Made at the head of the list for its tag, and found by (tag, id) from then on.
  ClientNetObj(char tag, int32_t id);
  ~ClientNetObj() override;
  void update(float dt) override;
  void draw() override;
  // The ships walk their speed level one step at a time to the new one.
  bool setSpeedLevel(int32_t level) override;

  // Applies the record's fields from p (after the tag and id); returns the
  // position after its closing "!".
  size_t parseFields(const char* text, size_t length, size_t p);
  // Marks the replica dead and forgets it, so a later record makes a new one.
  void kill();

  int32_t age = 0;  // server messages since it was last in one
  FlashTimer flash;
};

// '%' and '&' replicas; all others. Guarded by netObjectMutex.
extern GameObj* remoteShots;
extern GameObj* remoteObjects;

// The live replica with this tag and id (0 for the ships and the boss), or null.
// Called with netObjectMutex held.
ClientNetObj* findReplica(char tag, int32_t id);
// How many replicas a list holds (0 remoteObjects, 1 remoteShots).
int32_t replicaCount(int list);

// Client thread, at the start of a link, holding netObjectMutex: empties both lists.
void clearRemoteObjects();
// Client thread, once per server message, holding worldLock: ages the
// replicas (unless the message is a continuation) and applies the records after ':'.
void parseServerRecords(const char* text, size_t length);
// One server message more for every replica of the list.
void ageRemoteObjects(GameObj* head);

// Main thread, on a client: follows the server into the game over, then
// updates both lists and deletes the dead replicas.
void updateRemoteObjects(float dt);
void drawRemoteObjects();
