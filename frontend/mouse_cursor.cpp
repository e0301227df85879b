/*
 * Draws a textured quad, turned by cursorAngle, at the world point under the mouse pointer, and
 * only when a mouse player exists and the game is in a steering state.
 */
#include "frontend/mouse_cursor.h"

#include <epoxy/gl.h>

#include "core/game_state.h"
#include "platform/input.h"
#include "render/textures.h"
#include "world/mouse_steering.h"

namespace {

constexpr float kCursorHalfSize = 0.75f;

}  // namespace

void drawMouseCursor() {
  if (!mousePlayerExists() || !isSteeringState(gameState)) return;
  float worldX = 0.0f, worldY = 0.0f;
  pointerToWorld(mouseX, mouseY, worldX, worldY);
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glColor4ub(64, 64, 64, 255);
  glPushMatrix();
  // Drops the caller's transform so the world position counts from the eye, at depth -20; the pop
  // restores it.
  glLoadIdentity();
  glTranslatef(worldX, worldY, -20.0f);
  glRotatef(cursorAngle, 0.0f, 0.0f, 1.0f);
  glBindTexture(GL_TEXTURE_2D, textures[TEX_CURSOR]);
  const GLfloat corners[] = {-kCursorHalfSize, kCursorHalfSize,  0.0f, -kCursorHalfSize, -kCursorHalfSize, 0.0f,
                             kCursorHalfSize,  kCursorHalfSize,  0.0f, kCursorHalfSize,  -kCursorHalfSize, 0.0f};
  const GLfloat texCoords[] = {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f};
  glVertexPointer(3, GL_FLOAT, 0, corners);
  glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glPopMatrix();
  // Only blending itself is switched here; the blend function is whatever was set before.
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}
