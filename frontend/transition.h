// The white screen transition.
#pragma once
#include <cstdint>

void initScreenTransition();
// Asks for the short event flash: a white veil fading away over `time`.
void requestFlash(float time);
void updateScreenTransition(float dt);
void drawScreenTransition();
