// The animated menu background and footer.
#pragma once
#include <cstdint>

void initMenuBackground();
void animateMenuBackground(float dt);
void drawMenuBackground();
