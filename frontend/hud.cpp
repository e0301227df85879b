#include "frontend/hud.h"

float hudDelta = 1.0f;
float unlockBannerTimer = 0.0f;
float bannerPulse = 0.0f;
float doubleChainTimer = 0.0f;
void layoutHudItems() {}
void initHudItems() {}
void animateHudItems() {}
void drawHudTexts() {}
void drawHudMeters() {}
void drawFpsCounter() {}
void drawUnlockBanner() {}
