#include "world/hyper.h"

void updateHyperAndSpecials() {}
void updateBeamSpeedFactors() {}
void drawAimGuide() {}
void updateAndDrawBeams() {}
void drawHyperGlow() {}
