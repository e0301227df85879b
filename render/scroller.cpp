/*
 * Two linked lists of short-lived textured quads share one scheme: a countdown timer creates
 * particles, a list pass moves them and marks those past their end as dead, and a draw pass shows
 * the living. The streaks use their own stored frame step, which must be set before their update,
 * and stand still while the game is paused. The tunnel takes its step from the caller and ignores
 * the game state.
 */
#include "render/scroller.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "core/game_state.h"
#include "core/random.h"
#include "render/environment.h"
#include "render/meshes.h"
#include "render/textures.h"

int32_t scrollingScenery = 0;
GameObj* scrollingParticles = nullptr;
float scrollerSpawnTimer = 0.0f;
int32_t streakQuad = 0;
GameObj* tunnelParticles = nullptr;
float tunnelSpawnTimer = 0.0f;
float scrollerFrameDelta = 1.0f;

namespace {

constexpr float kDegreesPerRadian = 57.295826f;

// The mesh-registry cull tests against the play plane at z - 20; these
// particles are placed in eye coordinates, so the shift is undone.
constexpr float kPlayPlaneShift = 20.0f;

// A streak at eye z -22 is passed as -2, which the test's own shift takes back to -22.
void drawCulledAt(int32_t mesh, float x, float y, float z) { drawMeshCulled(mesh, 1.0f, x, y, z + kPlayPlaneShift); }

void drawLiving(GameObj* head) {
  for (GameObj* obj = head; obj; obj = obj->next)
    if (obj->alive == 1) obj->draw();
}

}  // namespace

ScrollingParticle::ScrollingParticle(GameObj*& head, float px, float py, float pz) : GameObj(head) {
  x = px;
  y = py;
  z = pz;
  mesh = streakQuad;
}

void ScrollingParticle::update(float dt) {
  // The floor of 1 keeps streaks moving however slow the scenery is: at least 1.2 units per frame
  // unit, so the 160 units across take about 133 at most.
  x -= std::max(scrollSpeed, 1.0f) * kStreakSpeed * dt;
  if (x < kStreakEndX) alive = 0;
}

void ScrollingParticle::draw() {
  glPushMatrix();
  glTranslatef(x, y, z);
  drawCulledAt(mesh, x, y, z);
  glPopMatrix();
}

CylParticle::CylParticle(GameObj*& head, float angle, float radius) : GameObj(head) {
  x = std::cos(angle) * radius;
  y = std::sin(angle) * radius;
  z = kTunnelStartZ;
  rotZ = angle * kDegreesPerRadian;
  mesh = tunnelQuad;
}

void CylParticle::update(float dt) {
  z += dt;
  if (z > kTunnelEndZ) alive = 0;
}

int32_t CylParticle::alphaAt(float depth) {
  if (depth >= -70.0f) return 255;
  // Depth -90 gives 0, -80 gives 127, and just short of -70 gives nearly 255.
  return static_cast<int32_t>((depth - kTunnelStartZ) * 0.05f * 255.0f);
}

void CylParticle::draw() {
  glColor4ub(255, 255, 255, static_cast<GLubyte>(std::clamp(alphaAt(z), 0, 255)));
  glPushMatrix();
  glTranslatef(x, y, z);
  glRotatef(rotZ, 0.0f, 0.0f, 1.0f);
  drawCulledAt(mesh, x, y, z);
  glPopMatrix();
}

void initScrollingParticles() {
  scrollingParticles = nullptr;
  tunnelParticles = nullptr;
  scrollerSpawnTimer = 0.0f;
  tunnelSpawnTimer = 0.0f;
  scrollerFrameDelta = 1.0f;
}

void setScrollingParticlesFrameDelta(float dt) { scrollerFrameDelta = dt; }

void buildScrollerMeshes() { compileQuadMesh(streakQuad, 3.0f, 0.2f, -3.0f, -0.2f, 0.0f, 0.1f, 0.9f); }

void spawnScrollingParticles() {
  if (gameState != GS_PAUSED) scrollerSpawnTimer -= scrollerFrameDelta;
  // Adding to the timer instead of resetting it keeps the overshoot, so a long frame yields
  // several streaks at once.
  while (scrollerSpawnTimer <= 0.0f) {
    scrollerSpawnTimer += static_cast<float>(randomValue() % 5 + 1);
    const float y = static_cast<float>(randomValue() % 1000 - 500) * 0.05f;
    const float z = -static_cast<float>(randomValue() % 900) * 0.1f - 22.0f;
    new ScrollingParticle(scrollingParticles, kStreakStartX, y, z);
  }
}

void updateScrollingParticles() {
  // With the flag off no streak is born here and none is drawn, but those already listed still
  // move on and die.
  if (scrollingScenery == 1) spawnScrollingParticles();
  if (gameState != GS_PAUSED) updateObjList(scrollingParticles, scrollerFrameDelta, scrollingParticles);
}

void updateTunnelParticles(float dt) { updateObjList(tunnelParticles, dt, tunnelParticles); }

void spawnTunnelParticles(float dt) {
  tunnelSpawnTimer -= dt;
  while (tunnelSpawnTimer <= 0.0f) {
    tunnelSpawnTimer += kTunnelSpawnInterval;
    const float angle = static_cast<float>(randomValue() % 628) * 0.01f;
    const float radius = static_cast<float>(randomValue() % 800) * 0.01f + 6.0f;
    new CylParticle(tunnelParticles, angle, radius);
  }
}

void updateTunnel(float dt) {
  // Moving first leaves newborn specks at their start depth, where they are still fully
  // transparent.
  updateTunnelParticles(dt);
  spawnTunnelParticles(dt);
}

void drawTunnel() {
  glEnable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, textures[TEX_STAR]);
  drawLiving(tunnelParticles);
  glDisable(GL_BLEND);
}

void drawScrollingParticles(bool dimmed) {
  if (scrollingScenery != 1) return;
  // With the depth test off the streaks write no depth either, so anything drawn later can cover
  // them.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  const GLubyte shade = dimmed ? 128 : 255;
  glColor4ub(shade, shade, shade, 255);
  glBindTexture(GL_TEXTURE_2D, textures[TEX_STAR]);
  drawLiving(scrollingParticles);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}
