#include "frontend/title.h"

void updateTitleIdle() {}
void runTitleScreen() {}
void updateAttractDemo() {}
void drawAttractOverlay() {}
