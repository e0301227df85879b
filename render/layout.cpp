#include "render/layout.h"

void initLights() {}
void updateLights() {}
float toScreenX(float /*u*/) { return 0.0f; }
float toScreenY(float /*v*/) { return 0.0f; }
void drawPanel(float, float, float, float, float, float) {}
