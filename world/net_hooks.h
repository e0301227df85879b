// What play hands the network: the objects a server mirrors to its client and
// the events whose text the protocol writes. The network code sets these when
// it starts up (initNetState); until then they do nothing, as play alone needs.
#pragma once
#include <cstdint>

class GameObj;

struct NetHooks {
  // A new object for a connected server to mirror (main thread, update pass).
  void (*reportPlayerShot)(GameObj* shot) = [](GameObj*) {};
  void (*reportEnemy)(GameObj* enemy) = [](GameObj*) {};
  void (*reportEnemyShot)(GameObj* shot) = [](GameObj*) {};
  void (*reportPowerUp)(GameObj* powerUp) = [](GameObj*) {};
  // An explosion for the client to show (sent only by a server).
  void (*reportExplosion)(float x, float y, float z, int32_t kind) = [](float, float, float, int32_t) {};
  // The client's ship fired a charge (1) or super charge (2) bolt.
  void (*reportKnockback)(int32_t kind) = [](int32_t) {};
  // A laser shot made a Double Chain.
  void (*reportDoubleChain)() = [] {};
  // A typed chat line for the peer.
  void (*reportChatLine)(const char* text) = [](const char*) {};
  // The phase shared with the peer (only with a link).
  void (*reportPhase)(int32_t phase) = [](int32_t) {};
};

extern NetHooks netHooks;
