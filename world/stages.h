// Stage progression, the stage intro and the new-game reset.
#pragma once
#include <cstdint>

extern int32_t unlockNotice;
extern int32_t unlockProgress[3];
void checkStageEnd();
void updateStageIntro(float dt);
void drawStageBanner();
// The environment of the current stage; returns stageNumber mod 8.
int32_t selectEnvironmentByStage();
// Resets everything for a new run.
void resetGame();
