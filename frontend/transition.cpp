/*
 * Plays a white cover and uncover over the picture as two small state machines, transitionOut and
 * transitionIn. updateScreenTransition turns a request into a running phase, sets its rate from
 * the requested time and counts that time down to zero; drawScreenTransition then draws
 * transitionQuad from the resulting opacity or wipe position. A requested uncover waits until no
 * cover is pending or running, so the two follow each other when both are asked for.
 */
#include "frontend/transition.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "core/random.h"
#include "world/stages.h"

float transitionAlpha = 0.0f;
float transitionAlphaRate = 0.0f;
float transitionWipePos = 0.0f;
float transitionWipeRate = 0.0f;
TransitionVertex transitionQuad[4] = {};

namespace {

constexpr float kFlashAlpha = 64.0f;
// The wipe wall's soft edge reaches this far either side of its front.
constexpr float kWipeEdge = 0.1f;

void setCorners(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
  const float corners[4][2] = {{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
  for (int i = 0; i < 4; ++i) {
    transitionQuad[i].x = corners[i][0];
    transitionQuad[i].y = corners[i][1];
  }
}

// The full-screen quad at the eye distance of 1: (-1, 1), (1, 1), (-1, -1), (1, -1).
void setFullScreenCorners() { setCorners(-1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f); }

void startCover() {
  transitionOut = kOutCovering;
  // The time left is also the divisor of the rates below, so zero or less must be replaced first.
  // The random kind is likewise settled before the switch, as stepCover needs a definite one.
  if (transitionOutTime <= 0.0f) transitionOutTime = kTransitionDefaultTime;
  if (transitionOutKind == TOK_RANDOM) transitionOutKind = randomValue() % 3 + 1;
  switch (transitionOutKind) {
    case TOK_FADE:
      transitionAlpha = 0.0f;
      transitionAlphaRate = 255.0f / transitionOutTime;
      break;
    case TOK_WIPE_X:
      transitionWipePos = -1.0f;
      transitionWipeRate = 2.0f / transitionOutTime;
      break;
    case TOK_WIPE_Y:
      transitionWipePos = 1.0f;
      transitionWipeRate = 2.0f / transitionOutTime;
      break;
    default: break;
  }
}

void stepCover(float dt) {
  transitionOutTime -= dt;
  switch (transitionOutKind) {
    case TOK_FADE:
      transitionAlpha = std::clamp(transitionAlpha + transitionAlphaRate * dt, 0.0f, 255.0f);
      setFullScreenCorners();
      break;
    case TOK_WIPE_X: transitionWipePos += transitionWipeRate * dt; break;
    case TOK_WIPE_Y: transitionWipePos -= transitionWipeRate * dt; break;
    default: break;
  }
  if (transitionOutTime <= 0.0f) {
    transitionOut = 0;
    transitionOutKind = TOK_RANDOM;
    transitionOutTime = 0.0f;
    // The scenery is swapped at the end of the cover, when the white hides the change.
    if (transitionEnvChange == 1) {
      transitionEnvChange = 0;
      selectEnvironmentByStage();
    }
  }
}

void startUncover() {
  transitionIn = kInUncovering;
  if (transitionInTime <= 0.0f) transitionInTime = kTransitionDefaultTime;
  if (transitionInKind == TIK_DEFAULT) transitionInKind = TIK_FADE;
  // A flash starts from a quarter of the opacity, and its rate is scaled to match, so it still
  // reaches 0 exactly when the time runs out.
  const float from = transitionInKind == TIK_FLASH ? kFlashAlpha : 255.0f;
  transitionAlpha = from;
  transitionAlphaRate = from / transitionInTime;
}

void stepUncover(float dt) {
  transitionInTime -= dt;
  transitionAlpha = std::clamp(transitionAlpha - transitionAlphaRate * dt, 0.0f, 255.0f);
  setFullScreenCorners();
  if (transitionInTime <= 0.0f) {
    transitionIn = 0;
    transitionInKind = TIK_DEFAULT;
    transitionInTime = 0.0f;
  }
}

void setQuadAlpha(uint8_t a0, uint8_t a1, uint8_t a2, uint8_t a3) {
  const uint8_t alphas[4] = {a0, a1, a2, a3};
  for (int i = 0; i < 4; ++i) transitionQuad[i].a = alphas[i];
}

void drawQuad() { glDrawArrays(GL_TRIANGLE_STRIP, 0, 4); }

// Relies on the full-screen corners set by stepCover for a fade and by stepUncover; drawWipe
// leaves other corners in the shared quad.
void drawFadeQuad() {
  const auto alpha = static_cast<uint8_t>(transitionAlpha);
  setQuadAlpha(alpha, alpha, alpha, alpha);
  drawQuad();
}

// The wall: a soft edge drawn with the corners' own opacities, then the solid part opaque.
void drawWipe(bool horizontal) {
  // Corners are relative to the moving front, with the opaque side of the soft edge towards the
  // covered part. The solid part reaches back 2 units so that it still meets the screen's edge at
  // the end: with the front at 1, its far side lies at 1 - 2 = -1.
  if (horizontal) {
    glTranslatef(transitionWipePos, 0.0f, 0.0f);
    setCorners(-kWipeEdge, 1.0f, -kWipeEdge, -1.0f, kWipeEdge, 1.0f, kWipeEdge, -1.0f);
  } else {
    glTranslatef(0.0f, transitionWipePos, 0.0f);
    setCorners(-1.0f, kWipeEdge, 1.0f, kWipeEdge, -1.0f, -kWipeEdge, 1.0f, -kWipeEdge);
  }
  setQuadAlpha(255, 255, 0, 0);
  drawQuad();
  glDisable(GL_BLEND);
  if (horizontal)
    setCorners(-2.0f, 1.0f, -2.0f, -1.0f, -kWipeEdge, 1.0f, -kWipeEdge, -1.0f);
  else
    setCorners(-1.0f, 2.0f, 1.0f, 2.0f, -1.0f, kWipeEdge, 1.0f, kWipeEdge);
  setQuadAlpha(255, 255, 255, 255);
  drawQuad();
}

}  // namespace

void initScreenTransition() {
  transitionOut = 0;
  transitionOutKind = TOK_RANDOM;
  transitionOutTime = 0.0f;
  transitionEnvChange = 0;
  transitionIn = kInRequested;
  transitionInKind = TIK_DEFAULT;
  transitionInTime = kStartUpUncoverTime;
  transitionAlpha = 0.0f;
  transitionAlphaRate = 0.0f;
  transitionWipePos = 0.0f;
  transitionWipeRate = 0.0f;
  // White has to be set here, because the quad starts zeroed and the functions above rewrite only
  // x, y and opacity.
  for (TransitionVertex& v : transitionQuad) v = {0.0f, 0.0f, 0.0f, 255, 255, 255, 0};
}

// The order lets one call end a cover and start the waiting uncover, so no frame between them
// shows the bare picture. A phase also takes its first step in the call that starts it.
void updateScreenTransition(float dt) {
  if (transitionOut == 0 && transitionIn == 0) return;
  if (transitionOut == kOutRequested) startCover();
  if (transitionOut == kOutCovering) stepCover(dt);
  if (transitionIn == kInRequested && transitionOut == 0) startUncover();
  if (transitionIn == kInUncovering) stepUncover(dt);
}

void drawScreenTransition() {
  const bool covering = transitionOut == kOutCovering;
  if (!covering && transitionIn != kInUncovering) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  // The pointers refer to transitionQuad itself, which glDrawArrays reads when called, so drawWipe
  // can rewrite the corners between its two draws.
  glVertexPointer(3, GL_FLOAT, sizeof(TransitionVertex), &transitionQuad[0].x);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(TransitionVertex), &transitionQuad[0].r);
  glPushMatrix();
  glTranslatef(0.0f, 0.0f, -1.0f);
  glEnable(GL_BLEND);
  if (covering && transitionOutKind == TOK_WIPE_X)
    drawWipe(true);
  else if (covering && transitionOutKind == TOK_WIPE_Y)
    drawWipe(false);
  else
    drawFadeQuad();
  glDisable(GL_BLEND);
  glPopMatrix();
  glDisableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
}
