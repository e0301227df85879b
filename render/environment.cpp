#include "render/environment.h"

float scrollSpeed = 1.0f;
EnvironmentRecord environmentRecord;
void initEnvironment() {}
void scrollEnvironment(float /*dt*/) {}
void drawEnvironment() {}
void rebuildTerrain() {}
