// Sound effects, their request flags and the audio thread.
#pragma once
#include <atomic>
#include <cstdint>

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

// 0 idle, 1 requested (by any thread), 2 this music track plays, -1 stops the charge sound.
extern std::atomic<int32_t> soundRequests[kSoundRequestCount];
// Volumes 0 (off) to 10, shared with the audio thread.
extern std::atomic<int32_t> soundVolume;
extern std::atomic<int32_t> musicVolume;
// The audio thread loops while this is 1.
extern std::atomic<int32_t> audioRunning;
extern FrameClock audioTimer;

// Where the request flag of a sound id lives in soundRequests.
int soundRequestIndex(int id);
void requestSound(int id);

void initAudioTimer();
// The audio thread's body.
void audioThreadProc(void* unused);
