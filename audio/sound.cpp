#include "audio/sound.h"

std::atomic<int32_t> soundRequests[kSoundRequestCount];
std::atomic<int32_t> soundVolume{5};
std::atomic<int32_t> musicVolume{5};
std::atomic<int32_t> audioRunning{0};
FrameClock audioTimer;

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

void initAudioTimer() { audioTimer = FrameClock(); }

void audioThreadProc(void* /*unused*/) {
  audioTimer.lastCounter = clockCounter();
  while (audioRunning.load() == 1) waitForTick(60, audioTimer);
}
