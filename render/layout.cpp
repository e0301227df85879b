#include "render/layout.h"

#include <epoxy/gl.h>

#include <cmath>

#include "platform/window.h"

void initLights() {}
void updateLights() {}
// Until the layout lands: the screen fractions and the menu panel as the screens expect them.
float toScreenX(float u) {
  const float w = static_cast<float>(windowWidth), h = static_cast<float>(windowHeight);
  const float aspect = resolutionIndex == 5 ? 1.0f : (w / h) * 0.75f;
  return std::floor(w * u / aspect + w * 0.5f);
}
float toScreenY(float v) { return std::floor(static_cast<float>(windowHeight) * v); }
void drawPanel(float alpha, float a1, float a2, float a3, float a4, float b) {
  const float a = alpha > -0.5f ? alpha : 1.0f;
  const float pos[12][2] = {{-a3, a2}, {a3, a2}, {-a1, a4}, {-a3, a4}, {a3, a4}, {a1, a4},
                            {-a1, -a4}, {-a3, -a4}, {a3, -a4}, {a1, -a4}, {-a3, -a2}, {a3, -a2}};
  const bool blue[12] = {false, false, false, true, true, false, false, true, true, false, false, false};
  float verts[12][3], colours[12][4];
  for (int i = 0; i < 12; ++i) {
    verts[i][0] = pos[i][0], verts[i][1] = pos[i][1], verts[i][2] = 0.0f;
    colours[i][0] = colours[i][1] = 0.0f, colours[i][2] = blue[i] ? b : 0.0f, colours[i][3] = a;
  }
  static const GLushort indices[42] = {0, 3, 2, 0, 1, 3, 3, 4, 1, 1, 4, 5, 2, 3, 6, 3, 6, 7, 3, 4, 7,
                                       4, 7, 8, 4, 5, 8, 5, 8, 9, 6, 7, 10, 7, 8, 10, 8, 10, 11, 8, 9, 11};
  glVertexPointer(3, GL_FLOAT, 0, verts);
  glEnableClientState(GL_COLOR_ARRAY);
  glColorPointer(4, GL_FLOAT, 0, colours);
  glDrawElements(GL_TRIANGLES, 42, GL_UNSIGNED_SHORT, indices);
  glDisableClientState(GL_COLOR_ARRAY);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}
