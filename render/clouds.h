// The cloud layer.
#pragma once
#include <cstdint>

extern int32_t clouds;
void initClouds();
void scrollClouds(float dt);
void drawClouds();
