#include "render/layout.h"

#include <cmath>

#include "platform/window.h"

Pose cameraPose;
float lightPos[3] = {0.0f, 20.0f, -10.0f};

void initLights() {}
void updateLights() {}
// Until the layout lands: the screen fractions as the callers expect them.
float toScreenX(float u) {
  const float w = static_cast<float>(windowWidth), h = static_cast<float>(windowHeight);
  const float aspect = resolutionIndex == 5 ? 1.0f : (w / h) * 0.75f;
  return std::floor(w * u / aspect + w * 0.5f);
}
float toScreenY(float v) { return std::floor(static_cast<float>(windowHeight) * v); }
