#include "frontend/stage_clear.h"

float flyOffTimer = 0.0f;

void runStageClearScreen() {}
