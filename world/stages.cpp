#include "world/stages.h"

int32_t unlockNotice = 0;
int32_t unlockProgress[3] = {-1, 0, 0};
void checkStageEnd() {}
void updateStageIntro(float /*dt*/) {}
void drawStageBanner() {}
int32_t selectEnvironmentByStage() { return 0; }
void resetGame() {}
