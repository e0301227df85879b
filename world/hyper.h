// Hyper mode, the class specials and the beams.
#pragma once
#include <cstdint>

void updateHyperAndSpecials();
void updateBeamSpeedFactors();
void drawAimGuide();
void updateAndDrawBeams();
void drawHyperGlow();
