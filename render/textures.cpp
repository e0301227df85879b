#include "render/textures.h"

int32_t textureDetail = 4;
int32_t anisotropy = 1;
int32_t enableS3TC = 1;
void showSplashScreen(int /*pass*/) {}
bool loadAllTextures() { return true; }
void deleteAllTextures() {}
