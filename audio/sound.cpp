/*
 * Runs the audio thread: it opens the sound device, serves the request flags tick by tick until
 * audioRunning leaves 1, then shuts everything down. Each served effect gets its own OpenAL
 * source, wrapped in a SourceObj on the soundSources list, and the list update at the end of a
 * tick removes those that have ended. Music is driven from the same tick through updateMusic. The
 * flags and volumes are atomics shared with other threads, while the list, the gains and the
 * device belong to this one.
 */
#include "audio/sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>

#include <cstdio>
#include <string>

#include "audio/music.h"

std::atomic<int32_t> soundVolume{5};
std::atomic<int32_t> musicVolume{5};
std::atomic<int32_t> audioRunning{0};
FrameClock audioTimer;

// updateAudio replaces this with a tenth of soundVolume before it serves requests, so volume 5
// gives 0.5.
float soundGain = 5.0f;
bool audioEnabled = false;
GameObj* soundSources = nullptr;
unsigned int chargeSoundSource = 0;
unsigned int effectBuffers[kEffectFileCount] = {};

const char* const effectFileNames[kEffectFileCount] = {
    "Laser1", "Laser2", "enemyFire1", "Fire_weapon_type_D", "Boss_fire_shots", "Fire_weapon_type_E",
    "Pickup_stimulus_1", "Pickup_stimulus_2", "Pickup_health", "Menu_select", "Explode",
    "NyxaronSFX3_BlastOff!", "Synth explosion", "Enemy_Ship_Explodes_1", "Enemy_Ship_Explodes_2",
    "Enemy_Ship_Explodes_3", "Encounter", "Build_up_blast_charge", "Fire_weapon_type_A", "widebeam",
    "menuBlip", "menuBlip2", "hit28", "Shots_Impact_enemy_ship_1", "Shots_Impact_enemy_ship_2",
    "Shots_Impact_enemy_ship_3", "Impact_Player_ship_1", "Built_up_blast_fire", "omegabeam",
    "Super_charge_bolt"};

namespace {

ALCdevice* audioDevice = nullptr;
ALCcontext* audioContext = nullptr;

// Indexes into effectBuffers of each effect id; ids 13 and 25 pick among three.
constexpr int kExplodesFirst = 13;
constexpr int kImpactFirst = 23;
// Entry 0 is a filler, as ids start at 1. File order differs from id order: id 17 maps to 29,
// "Super_charge_bolt", and id 21 to 9, "Menu_select".
constexpr int kEffectBufferOfId[kLastEffectId + 1] = {
    -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, kExplodesFirst, 16, 17, 18, 29, 19, 28, 27, 9, 20, 21, 22,
    kImpactFirst, 26};

// Ids 21 to 23, the menu sounds, are kept from the client.
bool echoes(int id) { return id < SND_MENU_SELECT || id > SND_MENU_BLIP2; }

// The audio thread's own sequence for picking among an effect's files: the
// game's sequence belongs to the main thread, and a draw from here would make
// a run from one seed go another way with sound on than with it off.
uint32_t effectPickState = 1;

// A linear congruential step whose unsigned overflow wraps on purpose; the result is 0 to 32767.
// From state 1 the new state is 2745024 and the first pick 41, so an enemy explosion would use 41
// % 3 = 2, buffer 15.
int nextEffectPick() {
  effectPickState = effectPickState * 214013u + 2531011u;
  return static_cast<int>((effectPickState >> 16) & 0x7FFFu);
}

unsigned int bufferForEffect(int id) {
  int index = kEffectBufferOfId[id];
  if (id == SND_ENEMY_SHIP_EXPLODES || id == SND_SHOTS_IMPACT_ENEMY_SHIP) index += nextEffectPick() % 3;
  return effectBuffers[index];
}

// Skips entries with alive at 0, which stay on the list until the next list update.
int listedEffectCount() {
  int count = 0;
  for (GameObj* obj = soundSources; obj; obj = obj->next)
    if (obj->alive != 0) ++count;
  return count;
}

// Stops the effect that has played longest, so a new one can take its place.
void retireOldestEffect() {
  SourceObj* oldest = nullptr;
  for (GameObj* obj = soundSources; obj; obj = obj->next)
    if (obj->alive != 0) oldest = static_cast<SourceObj*>(obj);
  if (!oldest) return;
  alSourceStop(oldest->source);
  if (oldest->source == chargeSoundSource) chargeSoundSource = 0;
  oldest->alive = 0;
}

// Plays a requested effect once and clears its flag. The flag is cleared by a
// compare-and-swap so that a stop (-1) set meanwhile survives for its step.
unsigned int serveEffect(int id) {
  std::atomic<int32_t>& flag = soundRequests[soundRequestIndex(id)];
  if (flag.load() != 1) return 0;
  const unsigned int source = playSoundBuffer(bufferForEffect(id));
  int32_t expected = 1;
  flag.compare_exchange_strong(expected, 0);
  if (echoes(id)) echoSound(id);
  return source;
}

void serveChargeSound() {
  std::atomic<int32_t>& flag = soundRequests[soundRequestIndex(SND_BUILD_UP_BLAST_CHARGE)];
  // Start comes before stop: if a stop arrives while the sound is being started, serveEffect
  // leaves the -1 in place and the next check handles it in this same tick.
  if (flag.load() == 1) chargeSoundSource = serveEffect(SND_BUILD_UP_BLAST_CHARGE);
  if (flag.load() != -1) return;
  if (chargeSoundSource != 0) {
    // The remembered source may already be gone, so it is stopped only while listed. Its SourceObj
    // is left for the list update to remove.
    if (isChargeSoundListed()) alSourceStop(chargeSoundSource);
    chargeSoundSource = 0;
  }
  int32_t expected = -1;
  flag.compare_exchange_strong(expected, 0);
}

// With the effects off nothing plays, but a server still tells the client.
void dropEffectRequests() {
  for (int id = 1; id <= kLastEffectId; ++id)
    if (soundRequests[soundRequestIndex(id)].load() == 1 && echoes(id)) echoSound(id);
  stopAllSoundEffects();
}

bool openDevice() {
  audioDevice = alcOpenDevice(nullptr);
  if (!audioDevice) return false;
  audioContext = alcCreateContext(audioDevice, nullptr);
  // On failure both handles are undone and nulled, so the caller sees either a complete setup or
  // none.
  if (!audioContext || !alcMakeContextCurrent(audioContext)) {
    if (audioContext) alcDestroyContext(audioContext);
    alcCloseDevice(audioDevice);
    audioContext = nullptr;
    audioDevice = nullptr;
    return false;
  }
  return true;
}

void setUpListener() {
  const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
  alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
  alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
  alListenerfv(AL_ORIENTATION, orientation);
}

void loadEffectBuffers() {
  for (int i = 0; i < kEffectFileCount; ++i) {
    const std::string path = std::string("Data/") + effectFileNames[i] + ".nxs";
    effectBuffers[i] = alutCreateBufferFromFile(path.c_str());
    // A missing file plays as silence.
    if (effectBuffers[i] == AL_NONE) std::fprintf(stderr, "nyxarion2: could not load %s\n", path.c_str());
  }
  alGetError();
}

}  // namespace

SourceObj::SourceObj(unsigned int alSource, GameObj*& head) : GameObj(head), source(alSource) {}

SourceObj::~SourceObj() {
  // OpenAL hands a released name out again: a later stop must not find it.
  if (source == chargeSoundSource) chargeSoundSource = 0;
  // Deleting a source that is still playing also stops it, which is how clearing the list silences
  // the effects.
  alDeleteSources(1, &source);
}

void SourceObj::update(float /*dt*/) {
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING) alive = 0;
}

void initAudioTimer() { audioTimer = FrameClock(); }

void audioThreadProc(void* /*unused*/) {
  audioTimer.lastCounter = clockCounter();
  initAudio();
  while (audioRunning.load() == 1) {
    updateAudio();
    waitForTick(60, audioTimer);
  }
  shutdownAudio();
}

void initAudio() {
  musicActive = 0;
  if (!musicStream) initMusicStream();
  // ALUT is used only for loading files; openDevice makes the context itself.
  alutInitWithoutContext(nullptr, nullptr);
  audioEnabled = openDevice();
  if (!audioEnabled) {
    std::fprintf(stderr, "nyxarion2: no sound device could be opened; audio is disabled\n");
    return;
  }
  setUpListener();
  loadEffectBuffers();
}

void updateAudio() {
  if (soundVolume.load() < 1) {
    dropEffectRequests();
  } else {
    soundGain = static_cast<float>(soundVolume.load()) * 0.1f;
    // The charge sound is left out because its source must be remembered for a later stop.
    for (int id = 1; id <= kLastEffectId; ++id)
      if (id != SND_BUILD_UP_BLAST_CHARGE) serveEffect(id);
    serveChargeSound();
  }
  musicGain = static_cast<float>(musicVolume.load()) * 0.1f;
  // Runs after musicGain is set, since the music step applies that gain. Without a device it still
  // takes and echoes track requests.
  updateMusic(audioEnabled);
  updateObjList(soundSources, 0.0f, soundSources);
}

void shutdownAudio() {
  // Sources must go first: OpenAL does not delete buffers still attached to one. The music is
  // likewise closed while the context is still current.
  stopAllSoundEffects();
  if (audioEnabled) {
    alDeleteBuffers(kEffectFileCount, effectBuffers);
    try {
      closeMusicStream();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "nyxarion2: music: %s\n", error.what());
    }
  }
  for (unsigned int& buffer : effectBuffers) buffer = 0;
  delete musicStream;
  musicStream = nullptr;
  if (audioEnabled) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(audioContext);
    alcCloseDevice(audioDevice);
    audioContext = nullptr;
    audioDevice = nullptr;
  }
  alutExit();
  audioEnabled = false;
  chargeSoundSource = 0;
  musicActive = 0;
}

unsigned int playSoundBuffer(unsigned int buffer) {
  if (!audioEnabled) return 0;
  if (listedEffectCount() >= kMaxEffectSources) retireOldestEffect();
  ALuint source = 0;
  alGetError();
  alGenSources(1, &source);
  // When no source can be had the effect is lost, but serveEffect still clears its flag and echoes
  // it.
  if (alGetError() != AL_NO_ERROR) return 0;
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
  alSourcef(source, AL_GAIN, soundGain);
  alSourcePlay(source);
  // Discards errors from this effect, as the music step checks the same error state and would
  // otherwise drop its track.
  alGetError();
  new SourceObj(source, soundSources);
  return source;
}

void stopAllSoundEffects() {
  // Covers only the effect flags, slots 0 to 25, so the music flags keep their state. A pending
  // charge stop is wiped too.
  for (int id = 1; id <= kLastEffectId; ++id) soundRequests[soundRequestIndex(id)] = 0;
  clearObjList(soundSources, soundSources);
}

bool isChargeSoundListed() {
  for (GameObj* obj = soundSources; obj; obj = obj->next)
    if (static_cast<SourceObj*>(obj)->source == chargeSoundSource) return true;
  return false;
}
