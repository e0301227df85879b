// The sound ids and their request flags: any thread asks for a sound here, and
// the audio thread takes each request, the effects in sound and the music
// tracks in music, and echoes what it took to a client.
#pragma once
#include <atomic>
#include <cstdint>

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

// 0 idle, 1 requested (by any thread), 2 this music track plays, -1 stops the charge sound.
extern std::atomic<int32_t> soundRequests[kSoundRequestCount];
// Receives every effect and track id the audio thread takes from a request, for
// a client to play it too. Set by the network code, which appends it to the
// outgoing event stream while it serves a game; null: no echo.
extern void (*soundEchoHook)(int id);

// Where the request flag of a sound id lives in soundRequests.
int soundRequestIndex(int id);
// Asks for a sound (any thread).
void requestSound(int id);
// Asks for the running charge sound to stop (any thread).
void requestChargeSoundStop();
// Passes an id to soundEchoHook.
void echoSound(int id);
