// The white screen transition.
#pragma once
#include <cstdint>

void initScreenTransition();
void updateScreenTransition(float dt);
void drawScreenTransition();
