// The game setup and progress shared by the whole game.
#pragma once
#include <cstdint>

enum GameMode { GM_CLASSIC = 1, GM_ENHANCED = 2, GM_MISSION = 3 };
enum Difficulty { DIFF_TRAINING = 0, DIFF_PILOT = 1, DIFF_VETERAN = 2 };
enum Environment { ENV_DEFAULT = 0, ENV_PLANET = 1, ENV_SPACE = 2, ENV_HOMEWORLD = 3, ENV_CAVERNS = 4 };

extern int32_t gameMode;
extern int32_t modeVariant;  // Classic A/B, Enhanced/Blitz; 0 in Mission
extern int32_t difficulty;
extern int32_t turbo;        // Pilot with the fastest speed presets
extern int32_t playerCount;
extern int32_t level;
extern int32_t stageNumber;
extern int32_t killCount;
extern int32_t scoreCategory;
extern int32_t environment;  // Environment: acts on the lights, the streaks and the network header

// The scrolling streaks are drawn half bright on the dark stages and in space.
bool streaksDimmed();
