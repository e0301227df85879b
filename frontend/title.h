// The title screen and the attract demo.
#pragma once
#include <cstdint>

void updateTitleIdle();
void runTitleScreen();
void updateAttractDemo();
void drawAttractOverlay();
