#include "render/environment.h"

float scrollSpeed = 1.0f;
void initEnvironment() {}
void scrollEnvironment(float /*dt*/) {}
void drawEnvironment() {}
void rebuildTerrain() {}
float scrollTarget = 1.0f, scrollRate = 0.0f, scrollRampTime = 0.0f;
