// A libFuzzer target over the server's reading of a client message: whatever
// the bytes, the remote ship keeps a valid class and finite pose.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "net/protocol.h"
#include "net/state.h"
#include "world/messages.h"
#include "world/players.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!playerMng.players) initPlayerMng();
  netMode = NM_SERVER;
  netPhase = size % 2 ? NP_LOBBY : NP_STARTED;  // in the lobby and in play
  {
    std::lock_guard<WorldLock> hold(worldLock);  // as the server thread parses
    parseClientMessage(reinterpret_cast<const char*>(data), size);
  }
  const PlayerObj& ship = playerMng.players[1];
  require(ship.shipClass >= 0 && ship.shipClass < kShipClassCount);
  require(std::isfinite(ship.x) && std::isfinite(ship.y) && std::isfinite(ship.z));
  require(std::isfinite(ship.rotX) && std::isfinite(ship.rotY) && std::isfinite(ship.rotZ));
  require(std::fabs(ship.x) <= 1000.0f && std::fabs(ship.y) <= 1000.0f && std::fabs(ship.z) <= 1000.0f);
  require(std::fabs(ship.rotX) < 360.0f && std::fabs(ship.rotY) < 360.0f && std::fabs(ship.rotZ) < 360.0f);
  require(netPhase >= NP_LOBBY && netPhase <= NP_PAUSED);
  require(messageCount() <= kMaxMessages);
  initMessageMng();
  return 0;
}
