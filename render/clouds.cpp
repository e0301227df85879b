#include "render/clouds.h"

int32_t clouds = 2;
void initClouds() {}
void scrollClouds(float /*dt*/) {}
void drawClouds() {}
