// Stage progression: the stage check that ends waves and areas by the kill
// quota, the stage intro with its banner, the environment by stage, and the
// reset of everything for a new run.
#pragma once
#include <cstdint>

// Kills a stage needs per stageNumber before the mode's adjustment.
constexpr int32_t kStageKills = 40;
// The stage intro lasts this long (frame units), longer while an intro cutscene plays.
constexpr float kStageIntroLength = 160.0f;
// Where the intro glides the ships on odd levels.
constexpr float kIntroShipX = -8.0f;

// What a run asks of the screens, set by the front end at start-up (null: not
// asked): the screens afresh for a new run (the HUD's layout and its timers,
// the score entry and the leaderboard upload), which resetGame asks for, and
// the continue prompt that the intro of a Classic B wave ends in.
extern void (*newRunHook)();
extern void (*continuePromptHook)();
// Called when a mode's progress is raised (the front end saves it at once).
extern void (*progressRaisedHook)();

// 1..6 asks the HUD for the unlock banner (7..12 once it showed).
extern int32_t unlockNotice;
// Per mode (gameMode - 1): the highest difficulty beaten plus one; saved in the settings file.
extern int32_t unlockProgress[3];
extern float stageIntroTimer;

void checkStageEnd();
void adjustWaveKillQuota();
void cancelPlayerChargeAndHyper();
void updateStageIntro(float dt);
void drawStageBanner();
int32_t selectEnvironmentByStage();
void resetGame();

// The unlock check at the end of a beaten difficulty: raises the mode's progress.
void checkUnlock();
// The Classic special ammunition given at the end of levels 2, 4 and 6 (per player).
int32_t classicAmmoReward(int32_t difficulty, int32_t players, int32_t level);
// The scale and alpha of the banner at time t of the intro.
void stageBannerLook(float t, float& scale, float& alpha);
