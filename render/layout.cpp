/*
 * Puts the fixed-function OpenGL state in place for the lights, the camera and the overlays, and
 * turns layout fractions and text boxes into window pixels. Where a begin function has an end
 * partner, the two must stay paired, and the end does not always restore every switch. Panels and
 * bands finish with the blend function at source alpha / one, and the glow drawing uses whatever
 * blend function is in force. Lights get their constant values once from initLights, then
 * updateLights refreshes them from lightPos and the ships' timers.
 */
#include "render/layout.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/window.h"
#include "render/meshes.h"
#include "render/shaders.h"
#include "render/textures.h"

Pose cameraPose;
float lightPos[3] = {0.0f, 20.0f, -10.0f};

// The same numbers stand in lightPos's initial value and in initLights. GL sees the reset only at
// the next updateLights.
void resetSunPosition() {
  lightPos[0] = 0.0f;
  lightPos[1] = 20.0f;
  lightPos[2] = -10.0f;
}

namespace {

// The lights of the two ships: a beam light and a hyper light each.
constexpr GLenum kBeamLight[kGlowingShips] = {GL_LIGHT2, GL_LIGHT4};
constexpr GLenum kHyperLight[kGlowingShips] = {GL_LIGHT3, GL_LIGHT5};
constexpr GLfloat kHyperColour[kGlowingShips][4] = {{1.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.25f, 1.0f}};
// Ship lights sit just in front of the play plane.
constexpr float kShipLightDepth = -18.0f;

// GL transforms a GL_POSITION by the modelview current at this call, so the matrix in force
// decides where the light stands. There d = 1 makes a point light and d = 0 a direction.
void setLight(GLenum light, GLenum parameter, float a, float b, float c, float d) {
  const GLfloat values[] = {a, b, c, d};
  glLightfv(light, parameter, values);
}

// The first timer inside its range picks the colour, so laser wins over wide beam and wide beam
// over omega. A timer above its limit counts as not running: laserTimer 6, wideBeamTimer 0 and
// omegaTimer 10 give yellow.
void updateBeamLight(GLenum light, const ShipGlow& ship) {
  if (ship.laserTimer > 0.0f && ship.laserTimer <= 5.0f)
    setLight(light, GL_DIFFUSE, 0.5f, 0.0f, 0.0f, 1.0f);
  else if (ship.wideBeamTimer > 0.0f && ship.wideBeamTimer <= 30.0f)
    setLight(light, GL_DIFFUSE, 0.0f, 0.0f, 1.0f, 1.0f);
  else if (ship.omegaTimer > 0.0f && ship.omegaTimer <= 50.0f)
    setLight(light, GL_DIFFUSE, 1.0f, 1.0f, 0.0f, 1.0f);
  else {
    glDisable(light);
    return;
  }
  // x stays 0 wherever the ship is, so this light follows it up and down only, unlike the hyper
  // light.
  setLight(light, GL_POSITION, 0.0f, ship.y, kShipLightDepth, 1.0f);
  glEnable(light);
}

void updateHyperLight(int index, const ShipGlow& ship) {
  const GLenum light = kHyperLight[index];
  if (!ship.hyper) {
    glDisable(light);
    return;
  }
  setLight(light, GL_POSITION, ship.x, ship.y, kShipLightDepth, 1.0f);
  glLightfv(light, GL_DIFFUSE, kHyperColour[index]);
  glEnable(light);
}

void updateShipLights(int index, const ShipGlow& ship) {
  // GL keeps a light enabled until told otherwise, so without this the last glow would stay on the
  // scene.
  if (!ship.lit) {
    glDisable(kBeamLight[index]);
    glDisable(kHyperLight[index]);
    return;
  }
  updateBeamLight(kBeamLight[index], ship);
  updateHyperLight(index, ship);
}

}  // namespace

// The panel is an octagon of twelve vertices: the four inner corners carry the blue, the eight on
// the rim are black, and GL blends between them. innerHalfWidth and innerHalfHeight also set where
// the rim's corners are cut. The vertex array must already be enabled.
void drawPanel(float alpha, float outerHalfWidth, float outerHalfHeight, float innerHalfWidth,
               float innerHalfHeight, float innerBlue) {
  const float a1 = outerHalfWidth, a2 = outerHalfHeight, a3 = innerHalfWidth, a4 = innerHalfHeight;
  const float b = innerBlue;
  // Anything at or below -0.5 asks for an opaque panel, so no float is compared with -1 exactly; 0
  // still means fully transparent.
  const float o = alpha > -0.5f ? alpha : 1.0f;
  const GLfloat positions[12 * 3] = {
      -a3, a2,  0.0f, a3, a2,  0.0f, -a1, a4,  0.0f, -a3, a4,  0.0f, a3, a4,  0.0f, a1, a4,  0.0f,
      -a1, -a4, 0.0f, -a3, -a4, 0.0f, a3, -a4, 0.0f, a1, -a4, 0.0f, -a3, -a2, 0.0f, a3, -a2, 0.0f};
  const GLfloat colours[12 * 4] = {
      0, 0, 0, o, 0, 0, 0, o, 0, 0, 0, o, 0, 0, b, o, 0, 0, b, o, 0, 0, 0, o,
      0, 0, 0, o, 0, 0, b, o, 0, 0, b, o, 0, 0, 0, o, 0, 0, 0, o, 0, 0, 0, o};
  static const GLushort indices[42] = {0, 3, 2, 0, 1, 3, 3, 4, 1, 1, 4, 5, 2, 3, 6, 3, 6,  7,  3, 4, 7,
                                       4, 7, 8, 4, 5, 8, 5, 8, 9, 6, 7, 10, 7, 8, 10, 8, 10, 11, 8, 9, 11};
  glVertexPointer(3, GL_FLOAT, 0, positions);
  glColorPointer(4, GL_FLOAT, 0, colours);
  glEnableClientState(GL_COLOR_ARRAY);
  glDrawElements(GL_TRIANGLES, 42, GL_UNSIGNED_SHORT, indices);
  // Left enabled, the colour array would make the next array draw read this function's local data.
  glDisableClientState(GL_COLOR_ARRAY);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

void beginScreen(float depth) {
  glPushMatrix();
  glTranslatef(0.0f, 0.0f, depth);
  glEnable(GL_BLEND);
}

// Only the matrix comes back; blending stays on.
void endScreen() { glPopMatrix(); }

void drawGrowingPanel(const PanelShape& shape, float timer, float fade) {
  if (fade <= 0.0f) return;
  glPushMatrix();
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_MULTISAMPLE);
  // drawPanel supplies no texture coordinates, so GL must not fetch them through an older pointer.
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glTranslatef(0.0f, shape.offsetY, 0.0f);
  glDisable(GL_DEPTH_TEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const float halfWidth = shape.widthFactor * timer;
  const float halfHeight = shape.heightFactor * timer;
  // Opacity and blue fade at different rates: fade 0.25 gives opacity 0.375 and blue 0.5, fade 0.5
  // gives 0.75 and full blue. From two thirds up the panel is opaque.
  drawPanel(1.5f * fade, halfWidth, halfHeight, shape.innerRatio * halfWidth, shape.innerRatio * halfHeight,
            std::min(2.0f * fade, 1.0f));
  glEnable(GL_DEPTH_TEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glPopMatrix();
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_MULTISAMPLE);
}

// Drops the caller's transform, so the depth given to beginScreen does not move the texts.
void beginScreenTexts() {
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -1.0f);
}

void endScreenTexts() { glPopMatrix(); }

void drawTextBand(const TextBox& box, float margin, float opacity) {
  const float width = static_cast<float>(windowWidth), height = static_cast<float>(windowHeight);
  const float x0 = std::max(box.x0 - margin, 0.0f), x1 = std::min(box.x1 + margin, width);
  const float y0 = std::max(box.y0 - margin, 0.0f), y1 = std::min(box.y1 + margin, height);
  pushScreenProjection();
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(0.0f, 0.0f, 0.0f, opacity);
  glBegin(GL_TRIANGLE_STRIP);
  glVertex2f(x0, y1);
  glVertex2f(x0, y0);
  glVertex2f(x1, y1);
  glVertex2f(x1, y0);
  glEnd();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  // The first pop undoes the push made above; the second, on the projection stack, undoes the one
  // in pushScreenProjection. Modelview mode is left selected for the drawing that follows.
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

// The strip goes down in right-left pairs: the top edge, the two wide rows at plus and minus
// edgeHalfHeight, then the bottom edge.
void drawRectFrame(float edgeHalfWidth, float halfHeight, float halfWidth, float edgeHalfHeight) {
  const float a = edgeHalfWidth, b = halfHeight, c = halfWidth, d = edgeHalfHeight;
  const GLfloat positions[8 * 3] = {a, b, 0, -a, b, 0, c, d, 0, -c, d, 0, c, -d, 0, -c, -d, 0, a, -b, 0, -a, -b, 0};
  glVertexPointer(3, GL_FLOAT, 0, positions);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 8);
}

// Multiplying across keeps the test in whole numbers: 1280x1024 compares 3840 with 4096 and is
// narrower, 1600x1200 compares 4800 with 4800 and is not.
bool windowNarrowerThanFourByThree() { return windowWidth * 3 < windowHeight * 4; }

int32_t textRows() { return windowNarrowerThanFourByThree() ? windowWidth * 3 / 4 : windowHeight; }

// At 1920x1080 the aspect is 4/3, so u = 0.5 lands at 960 + 720 = 1680, the right edge of a
// centred area 1440 pixels wide. A height of 0 is taken as 1 to avoid dividing by it.
float toScreenX(float u) {
  const float w = static_cast<float>(windowWidth);
  const float h = windowHeight > 0 ? static_cast<float>(windowHeight) : 1.0f;
  const float aspect = windowNarrowerThanFourByThree() ? 1.0f : w / h * 0.75f;
  return std::floor(w * u / aspect + w * 0.5f);
}

float toScreenY(float v) { return std::floor(static_cast<float>(windowHeight) * v); }

namespace {

// The vertical shifts that would bring `line` within `gap` of `box`: an open
// interval, empty when the two lie apart across.
struct Blocked {
  float from, to;
};

// A shift equal to an end passes and leaves exactly the gap; the candidates taken from those ends
// depend on this.
bool clearAt(float dy, const std::vector<Blocked>& blocked) {
  for (const Blocked& b : blocked)
    if (dy > b.from && dy < b.to) return false;
  return true;
}

}  // namespace

LineShift placeClearOfText(const TextBox& line, const std::vector<TextBox>& taken, float gap) {
  const float width = static_cast<float>(windowWidth), height = static_cast<float>(windowHeight);
  // The left edge wins over the right. In a window 1000 wide, a line from 700 to 1100 moves by
  // -100, but one from 100 to 1300 also moves by only -100, to start at 0.
  const float dx = std::max(std::min(0.0f, width - line.x1), -line.x0);
  std::vector<Blocked> blocked;
  for (const TextBox& box : taken) {
    if (box.x0 - gap >= line.x1 + dx || box.x1 + gap <= line.x0 + dx) continue;
    // With a gap of 4, a line at 100..120 and a box at 110..130 block the shifts between -14 and
    // 34; -14 puts the line at 86..106, 4 pixels below the box.
    blocked.push_back({box.y0 - gap - line.y1, box.y1 + gap - line.y0});
  }
  // The free shifts nearest 0 are 0 itself or an end of a blocked stretch.
  std::vector<float> candidates = {0.0f, -line.y0, height - line.y1};
  for (const Blocked& b : blocked) {
    // Rounding goes away from the blocked stretch, so a whole-pixel shift never falls back inside
    // it.
    candidates.push_back(std::ceil(b.to));
    candidates.push_back(std::floor(b.from));
  }
  // Sorted by distance, the first candidate that passes is the smallest move. On a tie the one
  // pushed earlier wins, which for a single box is upward.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](float a, float b) { return std::fabs(a) < std::fabs(b); });
  for (const float dy : candidates) {
    if (line.y0 + dy < 0.0f || line.y1 + dy > height) continue;
    if (clearAt(dy, blocked)) return {dx, dy};
  }
  return {dx, 0.0f};
}

namespace {

// Fully lit white, added over what is drawn.
void beginGlow() {
  const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
  glMaterialfv(GL_FRONT, GL_EMISSION, white);
  glEnable(GL_BLEND);
}

// Blending ends up off even if it was on before, so a caller that still needs it must enable it
// again.
void endGlow() {
  const GLfloat none[] = {0.0f, 0.0f, 0.0f, 1.0f};
  glDisable(GL_BLEND);
  glMaterialfv(GL_FRONT, GL_EMISSION, none);
}

}  // namespace

void drawMeshGlowing(int32_t slot, float scale) {
  beginGlow();
  drawMesh(slot, scale);
  endGlow();
}

void drawListGlowing(uint32_t list) {
  beginGlow();
  glCallList(list);
  endGlow();
}

void beginEnemyModels() {
  glFogf(GL_FOG_START, 25.0f);
  glFogf(GL_FOG_END, 80.0f);
  glEnable(GL_FOG);
  if (shadersEnabled) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures[TEX_BIG_ENEMY_NORM]);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, textures[TEX_WHITE]);
    // Later texture binds go to the active unit, so unit 0 must be selected again.
    glActiveTexture(GL_TEXTURE0);
  }
  static const GLfloat specular[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glEnable(GL_LIGHTING);
  glEnable(GL_CULL_FACE);
  glEnable(GL_MULTISAMPLE);
}

// GL applies these to a vertex in reverse: rotation about x, then y, then z, and the translation
// last. The scene therefore turns about its own origin, not about the camera.
void applyCamera() {
  glTranslatef(-cameraPose.x, -cameraPose.y, -cameraPose.z);
  glRotatef(cameraPose.rotZ, 0.0f, 0.0f, 1.0f);
  glRotatef(cameraPose.rotY, 0.0f, 1.0f, 0.0f);
  glRotatef(cameraPose.rotX, 1.0f, 0.0f, 0.0f);
}

// The plane keeps points with z + depth >= 0: at depth 30, z = -25 stays and z = -40 is cut.
void beginFarClip(float depth) {
  // The plane is given in eye space: the modelview is the identity meanwhile.
  const GLdouble keepNearer[4] = {0.0, 0.0, 1.0, static_cast<GLdouble>(depth)};
  glPushMatrix();
  glLoadIdentity();
  glClipPlane(GL_CLIP_PLANE0, keepNearer);
  glPopMatrix();
  glEnable(GL_CLIP_PLANE0);
}

void endFarClip() { glDisable(GL_CLIP_PLANE0); }

void initLights() {
  setLight(GL_LIGHT0, GL_AMBIENT, 1.0f, 1.0f, 1.0f, 1.0f);
  setLight(GL_LIGHT0, GL_DIFFUSE, 1.0f, 1.0f, 1.0f, 1.0f);
  setLight(GL_LIGHT0, GL_SPECULAR, 1.0f, 1.0f, 1.0f, 1.0f);
  setLight(GL_LIGHT0, GL_POSITION, 0.0f, 20.0f, -10.0f, 1.0f);
  glEnable(GL_LIGHT0);
  glDisable(GL_LIGHT1);

  // For lights 2 to 5, colour and position are starting values that updateLights replaces when a
  // ship glows; it leaves the ambient alone.
  setLight(GL_LIGHT2, GL_AMBIENT, 0.0f, 0.0f, 0.0f, 1.0f);
  setLight(GL_LIGHT2, GL_DIFFUSE, 0.5f, 0.0f, 0.0f, 1.0f);
  setLight(GL_LIGHT2, GL_POSITION, 0.0f, 0.0f, kShipLightDepth, 1.0f);
  glDisable(GL_LIGHT2);
  for (GLenum light : {GL_LIGHT3, GL_LIGHT4, GL_LIGHT5}) {
    setLight(light, GL_AMBIENT, 0.0f, 0.0f, 0.0f, 1.0f);
    setLight(light, GL_DIFFUSE, 1.0f, 1.0f, 0.0f, 1.0f);
    setLight(light, GL_POSITION, 0.0f, 0.0f, kShipLightDepth, 1.0f);
    glDisable(light);
  }
  setLight(GL_LIGHT6, GL_AMBIENT, 0.0f, 0.0f, 0.0f, 1.0f);
  setLight(GL_LIGHT6, GL_DIFFUSE, 0.0f, 0.0f, 1.0f, 1.0f);
  // The last 0 makes this a directional light. updateLights only switches it on and off, so its
  // values come from here.
  setLight(GL_LIGHT6, GL_POSITION, 5.0f, -5.0f, -5.0f, 0.0f);
  glDisable(GL_LIGHT6);
}

void updateLights(const SceneLights& scene) {
  // The light stands 2 above lightPos in z: the default -10 becomes -8.
  setLight(GL_LIGHT0, GL_POSITION, lightPos[0], lightPos[1], lightPos[2] + 2.0f, 1.0f);
  setLight(GL_LIGHT0, GL_DIFFUSE, 1.0f, 1.0f, 1.0f, 1.0f);
  if (scene.stageLight)
    glEnable(GL_LIGHT6);
  else
    glDisable(GL_LIGHT6);
  for (int index = 0; index < kGlowingShips; ++index) updateShipLights(index, scene.ships[index]);
}
