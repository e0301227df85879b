// The heads-up display.
#pragma once
#include <cstdint>

extern float hudDelta;
extern float unlockBannerTimer;
extern float bannerPulse;
extern float doubleChainTimer;
void initHudItems();
void layoutHudItems();
void animateHudItems();
void drawHudTexts();
void drawHudMeters();
void drawFpsCounter();
void drawUnlockBanner();
