#include "frontend/stage_clear.h"

void runStageClearScreen() {}
uint8_t demoEnded = 0;
