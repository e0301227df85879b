// Screen shake.
#pragma once
#include <cstdint>

extern float shakeTimer;
extern float shakeX;
extern float shakeY;
void updateScreenShake(float dt);
