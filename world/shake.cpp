#include "world/shake.h"

float shakeTimer = 0.0f;
float shakeX = 0.0f;
float shakeY = 0.0f;
void updateScreenShake(float /*dt*/) {}
