#include "render/clouds.h"

#include <epoxy/gl.h>

#include <cmath>

#include "core/game_state.h"
#include "platform/window.h"
#include "render/layout.h"
#include "render/textures.h"

int32_t clouds = CL_MOVING_HIGH;
float cloudScrollU = 0.0f;
float cloudScrollV = 0.0f;
BackdropVertex cloudQuad[4];

namespace {

// The texture repeats across the square, and the second unit takes 0.9 of U
// and 0.75 of V: shifting U by 10 and V by 4 moves both units by whole repeats.
constexpr float kCloudPeriodU = 10.0f;
constexpr float kCloudPeriodV = 4.0f;

bool cloudLayerShown() { return clouds != CL_OFF && clouds != CL_STATIC; }

// The square reaches behind the eye, so its corners all lie far from the eye
// plane on either side. Fog from the unsigned per-corner depth, which some
// drivers interpolate across the polygon, would fog all of it out; the signed
// depth interpolates to the true value at every pixel.
void useSignedFogDepth(bool on) {
  if (!epoxy_has_gl_extension("GL_NV_fog_distance")) return;
  glFogi(GL_FOG_DISTANCE_MODE_NV, on ? GL_EYE_PLANE : GL_EYE_PLANE_ABSOLUTE_NV);
}

// Corner positions and both texture-coordinate pairs from the current offsets.
void setCloudQuad() {
  const float e = cloudSquareSize(viewDistance);
  const float g = cloudRepeats(viewDistance);
  const float u0 = cloudScrollU, v0 = cloudScrollV;
  const float u1 = cloudScrollU * 1.8f * 0.5f, v1 = cloudScrollV * 1.5f * 0.5f;
  const float g1 = g * 0.33333334f;
  const float corners[4][2] = {{0.0f, 0.0f}, {e, 0.0f}, {0.0f, e}, {e, e}};
  const float steps[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
  for (int i = 0; i < 4; ++i) {
    BackdropVertex& v = cloudQuad[i];
    v.x = corners[i][0];
    v.y = 0.0f;
    v.z = corners[i][1];
    v.s0 = u0 + steps[i][0] * g;
    v.t0 = v0 + steps[i][1] * g;
    v.s1 = u1 + steps[i][0] * g1;
    v.t1 = v1 + steps[i][1] * g1;
  }
}

}  // namespace

float cloudSquareSize(int32_t distance) { return static_cast<float>(distance - 2) * 300.0f + 600.0f; }
float cloudRepeats(int32_t distance) { return static_cast<float>(distance - 2) * 6.0f + 12.0f; }

void initClouds() {
  cloudScrollU = 0.0f;
  cloudScrollV = 0.0f;
  for (BackdropVertex& v : cloudQuad) v = BackdropVertex();
}

void scrollClouds(float dt) {
  if (!cloudLayerShown() || gameState == GS_PAUSED) return;
  setCloudQuad();
  if (isMenuLikeState(gameState)) {
    cloudScrollU += 0.0025f * dt;
    cloudScrollV -= 0.0175f * dt;
  } else {
    cloudScrollU += 0.0125f * dt * scrollSpeed;
    cloudScrollV -= 0.005f * dt;
  }
  // Kept within one period of both units' patterns, where a float still takes
  // each frame's small step whole, however long the game runs.
  cloudScrollU = std::fmod(cloudScrollU, kCloudPeriodU);
  cloudScrollV = std::fmod(cloudScrollV, kCloudPeriodV);
}

void drawClouds() {
  if (!cloudLayerShown()) return;
  const bool twoUnits = clouds == CL_MOVING_HIGH;
  const float e = static_cast<float>(viewDistance - 2) * -150.0f - 300.0f;
  glPushMatrix();
  glLoadIdentity();
  applyCamera();
  glTranslatef(e, kCloudHeight, e);

  glVertexPointer(3, GL_FLOAT, sizeof(BackdropVertex), &cloudQuad[0].x);
  glTexCoordPointer(2, GL_FLOAT, sizeof(BackdropVertex), &cloudQuad[0].s0);
  glFogf(GL_FOG_START, static_cast<float>(viewDistance) * 66.0f);
  glFogf(GL_FOG_END, static_cast<float>(viewDistance) * 90.0f);
  glEnable(GL_FOG);
  useSignedFogDepth(true);
  const GLfloat black[] = {0.0f, 0.0f, 0.0f, 1.0f};
  glFogfv(GL_FOG_COLOR, black);
  glEnable(GL_MULTISAMPLE);
  glBindTexture(GL_TEXTURE_2D, textures[TEX_CLOUDS]);

  if (twoUnits) {
    glActiveTexture(GL_TEXTURE1);
    glClientActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textures[TEX_CLOUDS]);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, sizeof(BackdropVertex), &cloudQuad[0].s1);
  }

  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE);
  if (twoUnits)
    glColor4ub(255, 255, 255, 255);
  else
    glColor4ub(218, 218, 218, 255);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glDisable(GL_BLEND);

  if (twoUnits) {
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
  }
  useSignedFogDepth(false);
  glDisable(GL_FOG);
  glDisable(GL_MULTISAMPLE);
  glPopMatrix();
}
