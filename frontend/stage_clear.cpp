#include "frontend/stage_clear.h"

void runStageClearScreen() {}
