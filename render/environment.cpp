#include "render/environment.h"

float scrollSpeed = 1.0f;
int32_t environment = ENV_DEFAULT;
EnvironmentRecord environmentRecord;
void initEnvironment() {}
void scrollEnvironment(float /*dt*/) {}
void drawEnvironment() {}
void rebuildTerrain() {}
