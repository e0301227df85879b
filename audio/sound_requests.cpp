#include "audio/sound_requests.h"

std::atomic<int32_t> soundRequests[kSoundRequestCount];
void (*soundEchoHook)(int id) = nullptr;

int soundRequestIndex(int id) {
  // The last three music tracks sit in a different order from their ids.
  switch (id) {
    case 31: return 32;
    case 32: return 30;
    case 33: return 31;
    default: return id - 1;
  }
}

void requestSound(int id) {
  if (id < 1 || id > kSoundRequestCount) return;
  soundRequests[soundRequestIndex(id)] = 1;
}

void requestChargeSoundStop() { soundRequests[soundRequestIndex(SND_BUILD_UP_BLAST_CHARGE)] = -1; }

void echoSound(int id) {
  if (soundEchoHook) soundEchoHook(id);
}
