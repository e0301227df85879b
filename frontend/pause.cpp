#include "frontend/pause.h"

void checkPauseRequest() {}
void runPauseScreen() {}
