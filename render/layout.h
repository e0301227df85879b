// Screen layout, panels, the camera and the lights.
#pragma once
#include <cstdint>

void initLights();
void updateLights();
// Until the layout lands.
float toScreenX(float u);
float toScreenY(float v);
void drawPanel(float alpha, float outerHalfWidth, float outerHalfHeight, float innerHalfWidth,
               float innerHalfHeight, float innerBlue);
