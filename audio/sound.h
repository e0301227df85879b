// Sound effects and the audio thread, which also drives the music.
#pragma once
#include <atomic>
#include <cstdint>

#include "audio/sound_requests.h"
#include "core/objects.h"
#include "platform/frame_clock.h"

// The effect files in loading order, each "Data/<name>.nxs"; the last one is
// the super charge bolt's.
constexpr int kEffectFileCount = 30;
extern const char* const effectFileNames[kEffectFileCount];
// Effects playing at once at most; a further one takes the oldest one's place.
constexpr int kMaxEffectSources = 64;

// Volumes 0 (off) to 10, shared with the audio thread.
extern std::atomic<int32_t> soundVolume;
extern std::atomic<int32_t> musicVolume;
// The audio thread loops while this is 1.
extern std::atomic<int32_t> audioRunning;
extern FrameClock audioTimer;

// Everything below belongs to the audio thread.
extern float soundGain;
// False when no sound device could be opened: requests are then taken and
// dropped, and the game runs silent.
extern bool audioEnabled;
// The effects now playing, newest first.
extern GameObj* soundSources;
// The source of the latest charge sound, 0 when none is remembered.
extern unsigned int chargeSoundSource;
// The effect buffers, by effectFileNames; 0 where a file did not load.
extern unsigned int effectBuffers[kEffectFileCount];

// One playing effect; the list update deletes it once its source has ended.
class SourceObj : public GameObj {
 public:
  SourceObj(unsigned int alSource, GameObj*& head);
  ~SourceObj() override;
  void update(float dt) override;

  unsigned int source;
};

void initAudioTimer();
// The audio thread's body.
void audioThreadProc(void* unused);
void initAudio();
void updateAudio();
void shutdownAudio();
// Plays one effect at soundGain and lists its source; returns it (0 when silent).
unsigned int playSoundBuffer(unsigned int buffer);
void stopAllSoundEffects();
bool isChargeSoundListed();
