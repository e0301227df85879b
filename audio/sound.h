// Sound effects, their request flags and the audio thread.
#pragma once
#include <atomic>
#include <cstdint>

#include "core/objects.h"
#include "platform/frame_clock.h"

enum SoundId {
  SND_LASER1 = 1,
  SND_LASER2,
  SND_ENEMY_FIRE1,
  SND_FIRE_WEAPON_TYPE_D,
  SND_BOSS_FIRE_SHOTS,
  SND_FIRE_WEAPON_TYPE_E,
  SND_PICKUP_STIMULUS_1,
  SND_PICKUP_STIMULUS_2,
  SND_PICKUP_HEALTH,
  SND_EXPLODE,
  SND_SFX3_BLAST_OFF,
  SND_SYNTH_EXPLOSION,
  SND_ENEMY_SHIP_EXPLODES,
  SND_ENCOUNTER,
  SND_BUILD_UP_BLAST_CHARGE,
  SND_FIRE_WEAPON_TYPE_A,
  SND_SUPER_CHARGE_BOLT,
  SND_WIDEBEAM,
  SND_OMEGABEAM,
  SND_BUILT_UP_BLAST_FIRE,
  SND_MENU_SELECT,
  SND_MENU_BLIP,
  SND_MENU_BLIP2,
  SND_HIT28,
  SND_SHOTS_IMPACT_ENEMY_SHIP,
  SND_IMPACT_PLAYER_SHIP_1,
  SND_MUSIC_MENU_THEME,
  SND_MUSIC_AREA1,
  SND_MUSIC_AREA2,
  SND_MUSIC_AREA3,
  SND_MUSIC_FINAL_AREA,
  SND_MUSIC_GAME_OVER_THEME,
  SND_MUSIC_INTER,
};

constexpr int kSoundRequestCount = 33;
constexpr int kLastEffectId = SND_IMPACT_PLAYER_SHIP_1;
// The effect files in loading order, each "Data/<name>.nxs"; the last one is
// the super charge bolt's.
constexpr int kEffectFileCount = 30;
extern const char* const effectFileNames[kEffectFileCount];
// Effects playing at once at most; a further one takes the oldest one's place.
constexpr int kMaxEffectSources = 64;

// 0 idle, 1 requested (by any thread), 2 this music track plays, -1 stops the charge sound.
extern std::atomic<int32_t> soundRequests[kSoundRequestCount];
// Volumes 0 (off) to 10, shared with the audio thread.
extern std::atomic<int32_t> soundVolume;
extern std::atomic<int32_t> musicVolume;
// The audio thread loops while this is 1.
extern std::atomic<int32_t> audioRunning;
extern FrameClock audioTimer;

// Everything below belongs to the audio thread.
extern float soundGain;
extern float musicGain;
// False when no sound device could be opened: requests are then taken and
// dropped, and the game runs silent.
extern bool audioEnabled;
// The effects now playing, newest first.
extern GameObj* soundSources;
// The source of the latest charge sound, 0 when none is remembered.
extern unsigned int chargeSoundSource;
// The effect buffers, by effectFileNames; 0 where a file did not load.
extern unsigned int effectBuffers[kEffectFileCount];
// Receives every effect and track id the audio thread takes from a request, for
// a client to play it too. Set by the network code, which appends it to the
// outgoing event stream while it serves a game; null: no echo.
extern void (*soundEchoHook)(int id);

// One playing effect; the list update deletes it once its source has ended.
class SourceObj : public GameObj {
 public:
  SourceObj(unsigned int alSource, GameObj*& head);
  ~SourceObj() override;
  void update(float dt) override;

  unsigned int source;
};

// Where the request flag of a sound id lives in soundRequests.
int soundRequestIndex(int id);
// Asks for a sound (any thread).
void requestSound(int id);
// Asks for the running charge sound to stop (any thread).
void requestChargeSoundStop();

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
// Passes an id to soundEchoHook.
void echoSound(int id);
