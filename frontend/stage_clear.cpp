#include "frontend/stage_clear.h"

float flyOffTimer = 0.0f;

void runStageClearScreen() {}
uint8_t demoEnded = 0;
