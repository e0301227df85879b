// A libFuzzer target over the server's reading of what a client sends: the
// byte stream cut into receives, framed by ClientMessageStream, and each whole
// message parsed as the server thread does. Whatever the bytes, the remote
// ship keeps a valid class and finite pose. The first byte chooses how the
// stream is cut into receives and whether the server is in its lobby or in play.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "net/message_stream.h"
#include "net/protocol.h"
#include "net/sockets.h"
#include "net/state.h"
#include "tools/fuzz_receives.h"
#include "world/messages.h"
#include "world/players.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void requireSaneShip() {
  const PlayerObj& ship = playerMng.players[1];
  require(ship.shipClass >= 0 && ship.shipClass < kShipClassCount);
  require(std::isfinite(ship.x) && std::isfinite(ship.y) && std::isfinite(ship.z));
  require(std::isfinite(ship.rotX) && std::isfinite(ship.rotY) && std::isfinite(ship.rotZ));
  require(std::fabs(ship.x) <= 1000.0f && std::fabs(ship.y) <= 1000.0f && std::fabs(ship.z) <= 1000.0f);
  require(std::fabs(ship.rotX) < 360.0f && std::fabs(ship.rotY) < 360.0f && std::fabs(ship.rotZ) < 360.0f);
  require(netPhase >= NP_LOBBY && netPhase <= NP_PAUSED);
  require(messageCount() <= kMaxMessages);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (!playerMng.players) initPlayerMng();
  netMode = NM_SERVER;
  netPhase = data[0] & 0x80 ? NP_LOBBY : NP_STARTED;  // in the lobby and in play
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const size_t total = size - 1;
  ClientMessageStream stream;
  ReceiveCuts cuts(static_cast<uint8_t>(data[0] & 0x7F), total, static_cast<size_t>(kReceiveSize));
  bool ended = false;
  for (size_t from = 0, piece; !ended && (piece = cuts.next(from)) > 0; from += piece) {
    stream.append(bytes + from, piece);
    // One message per tick, as many ticks as whole messages are there.
    for (size_t length; !ended && (length = stream.wholeLength()) > 0;) {
      require(length <= stream.size() && length <= kMaxClientMessage);
      if (isGoodbye(stream.data(), length)) {
        ended = true;
        break;
      }
      {
        std::lock_guard<WorldLock> hold(worldLock);  // as the server thread parses
        parseClientMessage(stream.data(), length);
      }
      requireSaneShip();
      stream.dropWhole();
      if (netMode != NM_SERVER) ended = true;  // a '~' before the ship: the link ends as on a stop
    }
    if (stream.overlong()) ended = true;  // the link is lost
  }
  initMessageMng();
  return 0;
}
