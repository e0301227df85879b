// A libFuzzer target over the client's reading of what a server sends: the
// byte stream cut into receives, inflated by ServerMessageStream, and each
// whole message read (header, events, records) as the client thread does.
// The first byte chooses whether the rest is taken as received bytes or as
// texts (split at each byte 0xFF) deflated one after the other, so the readers
// see real text too; the second sets how the stream is cut into receives.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "net/message_stream.h"
#include "net/protocol.h"
#include "net/sockets.h"
#include "net/state.h"
#include "render/layout.h"
#include "tools/fuzz_receives.h"
#include "world/explosions.h"
#include "world/game_setup.h"
#include "world/messages.h"
#include "world/players.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void clearWorld() {
  initMessageMng();
  clearObjList(explosionParticles, explosionParticles);
  clearObjList(emitterParticles, emitterParticles);
  clearObjList(explosionFlares, explosionFlares);
  clearObjList(explosionEmitters, explosionEmitters);
}

// The texts deflated one after the other, as a server sends its messages.
std::vector<uint8_t> deflatedTexts(const uint8_t* data, size_t size) {
  std::vector<uint8_t> stream;
  size_t from = 0;
  while (from <= size) {
    size_t to = from;
    while (to < size && data[to] != 0xFF) ++to;
    std::vector<uint8_t> out((to - from) * 2 + 64);
    size_t length = out.size();
    if (compressMessage(data + from, to - from, out.data(), length) != kZlibOk) break;
    stream.insert(stream.end(), out.begin(), out.begin() + static_cast<long>(length));
    from = to + 1;
  }
  return stream;
}

void requireSaneWorld() {
  require(gameMode >= GM_CLASSIC && gameMode <= GM_MISSION && (modeVariant == 0 || modeVariant == 1));
  require(difficulty >= DIFF_TRAINING && difficulty <= DIFF_VETERAN);
  require(bandwidth >= 10000 && bandwidth <= 150000);
  require(tickRate == 20 || tickRate == 30 || tickRate == 60);
  require(netPhase >= NP_LOBBY && netPhase <= NP_PAUSED);
  require(killCount >= 0 && killCount <= (1 << 24));
  require(std::isfinite(cameraPose.x) && std::isfinite(cameraPose.rotZ));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  if (!playerMng.players) initPlayerMng();
  netMode = NM_CLIENT;
  gameMode = GM_CLASSIC;
  modeVariant = 0;
  difficulty = DIFF_PILOT;
  bandwidth = 100000;
  tickRate = 30;
  netPhase = NP_STARTED;
  killCount = 0;
  particles = 0.2f;
  const std::vector<uint8_t> bytes =
      data[0] & 1 ? deflatedTexts(data + 2, size - 2) : std::vector<uint8_t>(data + 2, data + size);
  ServerMessageStream stream;
  ReceiveCuts cuts(data[1], bytes.size(), static_cast<size_t>(kReceiveSize));
  bool ended = false;
  for (size_t from = 0, piece; !ended && (piece = cuts.next(from)) > 0; from += piece) {
    ServerMessageStream::Status status = stream.feed(bytes.data() + from, piece);
    while (status == ServerMessageStream::SMS_WHOLE) {
      require(stream.length() <= kMaxInflatedSize);
      if (isGoodbye(stream.text(), stream.length())) {
        ended = true;
        break;
      }
      {
        std::lock_guard<WorldLock> hold(worldLock);  // as the client thread reads
        readServerMessage(stream.text(), stream.length());
      }
      require(serverRecordsStart(stream.text(), stream.length()) <= stream.length());
      requireSaneWorld();
      status = stream.next();
    }
    // A broken stream or one past the cap ends the link: nothing after it is read.
    if (status == ServerMessageStream::SMS_BROKEN || status == ServerMessageStream::SMS_TOO_LARGE) {
      require(stream.next() == status);
      ended = true;
    }
  }
  clearWorld();
  return 0;
}
