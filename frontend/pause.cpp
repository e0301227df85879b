#include "frontend/pause.h"

float pauseTimer = 0.0f;
int32_t continuePrompt = 0;

void checkPauseRequest() {}
void runPauseScreen() {}
