// A libFuzzer target over the client's reading of a server message: inflate,
// header, events and records. The first byte chooses whether the rest is taken
// as received bytes or is deflated first, so the readers see real text too.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/protocol.h"
#include "net/state.h"
#include "render/layout.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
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
  std::vector<uint8_t> packed(data + 1, data + size);
  if (data[0] & 1) {
    std::vector<uint8_t> out(size * 2 + 64);
    size_t length = out.size();
    if (compressMessage(data + 1, size - 1, out.data(), length) != kZlibOk) return 0;
    out.resize(length);
    packed.swap(out);
  }
  std::vector<char> buffer(8192, '\0');
  const size_t length = inflateServerMessage(buffer, packed.data(), packed.size());
  require(length <= buffer.size() && buffer.size() <= 2 * kMaxInflatedSize);
  if (isGoodbye(buffer.data(), length)) return 0;
  {
    std::lock_guard<WorldLock> hold(worldLock);  // as the client thread parses
    readServerMessage(buffer.data(), length);
  }
  require(gameMode >= GM_CLASSIC && gameMode <= GM_MISSION && (modeVariant == 0 || modeVariant == 1));
  require(difficulty >= DIFF_TRAINING && difficulty <= DIFF_VETERAN);
  require(bandwidth >= 10000 && bandwidth <= 150000);
  require(tickRate == 20 || tickRate == 30 || tickRate == 60);
  require(netPhase >= NP_LOBBY && netPhase <= NP_PAUSED);
  require(killCount >= 0 && killCount <= (1 << 24));
  require(std::isfinite(cameraPose.x) && std::isfinite(cameraPose.rotZ));
  require(serverRecordsStart(buffer.data(), length) <= length);
  clearWorld();
  return 0;
}
