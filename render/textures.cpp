#include "render/textures.h"

unsigned int textures[kTextureCount] = {};
int32_t textureDetail = 4;
int32_t anisotropy = 1;
int32_t enableS3TC = 1;

void showSplashScreen(int /*setupState*/) {}
bool loadAllTextures() { return true; }
void deleteAllTextures() {}
