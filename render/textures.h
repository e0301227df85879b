// Textures and the splash image.
#pragma once
#include <cstdint>

extern int32_t textureDetail;
extern int32_t anisotropy;
extern int32_t enableS3TC;
void showSplashScreen(int pass);
bool loadAllTextures();
void deleteAllTextures();
