/*
 * Builds, animates and draws the moving picture behind the menus from one shared vertex array.
 * initMenuBackground fills positions and colours and has to run before the first draw, because
 * until then the vertices are all zero and the strips have no area. animateMenuBackground then
 * changes only the texture coordinates of the glow band and the sparks. drawMenuBackground layers
 * the groups of the array by blending, from shade to title, and puts the footer texts on top.
 */
#include "frontend/menu_background.h"

#include <epoxy/gl.h>

#include <cmath>

#include "frontend/menu.h"
#include "render/fonts.h"
#include "render/textures.h"

float menuBgCycle = 0.0f;
float menuBgScroll = 0.0f;
MenuBgVertex menuBgVerts[kMenuBgVertexCount] = {};

const char* const kFooterDeveloper = "Nyxarion 2 team";
const char* const kFooterVersion = "v1.12.5.2";

namespace {

constexpr float kBandHalfWidth = 7.5f;
constexpr float kScrollPerUnit = 0.02f;

void setVertex(int i, float x, float y, uint8_t r, uint8_t g, uint8_t b, uint8_t a, float u, float v) {
  menuBgVerts[i] = {x, y, 0.0f, r, g, b, a, u, v};
}

// A row of a band: its left and right vertex.
void setRow(int first, float y, uint8_t r, uint8_t g, uint8_t b, uint8_t a, float v) {
  setVertex(first, -kBandHalfWidth, y, r, g, b, a, 0.0f, v);
  setVertex(first + 1, kBandHalfWidth, y, r, g, b, a, 1.0f, v);
}

// Strip order: top left, top right, bottom left, bottom right. The corner numbers of
// setSparksCorner follow it.
void setQuad(int first, float halfWidth, float halfHeight) {
  setVertex(first, -halfWidth, halfHeight, 255, 255, 255, 255, 0.0f, 1.0f);
  setVertex(first + 1, halfWidth, halfHeight, 255, 255, 255, 255, 1.0f, 1.0f);
  setVertex(first + 2, -halfWidth, -halfHeight, 255, 255, 255, 255, 0.0f, 0.0f);
  setVertex(first + 3, halfWidth, -halfHeight, 255, 255, 255, 255, 1.0f, 0.0f);
}

void setSparksCorner(int corner, float u, float v) {
  menuBgVerts[kSparksFirst + corner].u = u;
  menuBgVerts[kSparksFirst + corner].v = v;
}

// The sparks pattern changes every 2 units: straight, mirrored, turned a quarter.
void turnSparks(float s) {
  // With s = 0.25 the straight pattern runs u from 0.25 at the left to 1.25 at the right. The last
  // pattern runs u from 0.25 at the bottom to 1.25 at the top, so there the same drift moves the
  // sparks vertically.
  if (menuBgCycle < 2.0f) {
    setSparksCorner(0, s, 0.0f);
    setSparksCorner(1, s + 1.0f, 0.0f);
    setSparksCorner(2, s, 1.0f);
    setSparksCorner(3, s + 1.0f, 1.0f);
  } else if (menuBgCycle < 4.0f) {
    setSparksCorner(0, s + 1.0f, 0.0f);
    setSparksCorner(1, s, 0.0f);
    setSparksCorner(2, s + 1.0f, 1.0f);
    setSparksCorner(3, s, 1.0f);
  } else {
    setSparksCorner(0, s + 1.0f, 1.0f);
    setSparksCorner(1, s + 1.0f, 0.0f);
    setSparksCorner(2, s, 1.0f);
    setSparksCorner(3, s, 0.0f);
  }
}

void drawStrip(int first, int count) { glDrawArrays(GL_TRIANGLE_STRIP, first, count); }

void drawFooter() {
  beginScreenTexts();
  // Full opacity whatever the menu's fade, as the footer belongs to the background and not to the
  // screen's texts.
  setTextColour(kItemColour, 255);
  printMenuLine(smallFont, 0.3245f, 0.05f, "developed by");
  printMenuLine(smallFont, 0.32f, 0.025f, kFooterDeveloper);
  printMenuLine(smallFont, -0.48f, 0.025f, kFooterVersion);
  setTextColour(kHeadingColour, 255);
  printMenuCentred(normalFont, 0.95f, "(Demo Version)");
  endScreenTexts();
}

}  // namespace

void initMenuBackground() {
  menuBgCycle = 0.0f;
  menuBgScroll = 0.0f;
  // Shade band: multiplies the picture, black in the middle, unchanged at its edges.
  setRow(kShadeBandFirst, 0.5f, 255, 255, 255, 255, 0.0f);
  setRow(kShadeBandFirst + 2, 0.25f, 0, 0, 0, 255, 0.0f);
  setRow(kShadeBandFirst + 4, -0.25f, 0, 0, 0, 255, 0.0f);
  setRow(kShadeBandFirst + 6, -0.5f, 255, 255, 255, 255, 0.0f);
  // Glow band: a yellow-white line fading to transparent red above and below.
  setRow(kGlowBandFirst, 0.5f, 255, 0, 0, 0, 1.0f);
  setRow(kGlowBandFirst + 2, 0.1f, 255, 255, 0, 255, 0.75f);
  setRow(kGlowBandFirst + 4, 0.0f, 255, 255, 255, 255, 0.5f);
  setRow(kGlowBandFirst + 6, -0.1f, 255, 255, 0, 255, 0.25f);
  setRow(kGlowBandFirst + 8, -0.5f, 255, 0, 0, 0, 0.0f);
  setQuad(kSparksFirst, kBandHalfWidth, 0.6f);
  setQuad(kTitleQuadFirst, 5.0f, 0.75f);
  // A zero step moves nothing, but it replaces setQuad's sparks coordinates (v 1 at the top) with
  // turnSparks' first pattern (v 0 at the top).
  animateMenuBackground(0.0f);
}

void animateMenuBackground(float dt) {
  // The loop also takes steps longer than a cycle: 5.9 + 6.5 = 12.4 comes down in two passes to
  // 0.4.
  menuBgCycle += dt;
  while (menuBgCycle > kMenuBgCycleLength) menuBgCycle -= kMenuBgCycleLength;
  // The band's textures repeat once per unit: the offset is kept below 1, where
  // a float still takes each frame's small step whole, however long the menu runs.
  menuBgScroll = std::fmod(menuBgScroll + kScrollPerUnit * dt, 1.0f);
  // Two vertices make a row, hence the step of 2. The v values set at init stay as they are.
  for (int i = kGlowBandFirst; i < kGlowBandFirst + kGlowBandCount; i += 2) {
    menuBgVerts[i].u = menuBgScroll;
    menuBgVerts[i + 1].u = menuBgScroll + 1.0f;
  }
  turnSparks(menuBgScroll);
}

void drawMenuBackground() {
  glPushMatrix();
  glTranslatef(0.0f, 1.0f, -10.0f);
  glEnable(GL_BLEND);
  // The strips all lie at z 0, so the order of drawing decides what lies over what, not depth.
  glDisable(GL_DEPTH_TEST);
  glVertexPointer(3, GL_FLOAT, sizeof(MenuBgVertex), &menuBgVerts[0].x);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(MenuBgVertex), &menuBgVerts[0].r);
  glTexCoordPointer(2, GL_FLOAT, sizeof(MenuBgVertex), &menuBgVerts[0].u);

  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  // Source times destination: with texturing off, the vertex colours alone are the factor.
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  glEnableClientState(GL_COLOR_ARRAY);
  drawStrip(kShadeBandFirst, kShadeBandCount);

  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  // Additive, weighted by alpha: the glow band's outer rows have alpha 0 and add nothing.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glBindTexture(GL_TEXTURE_2D, textures[TEX_BEAMTEX]);
  drawStrip(kGlowBandFirst, kGlowBandCount);

  // The colour array has to be off for the single glColor4ub colour to count; 64 of 255 adds the
  // sparks at about a quarter strength.
  glDisableClientState(GL_COLOR_ARRAY);
  glBindTexture(GL_TEXTURE_2D, textures[TEX_SPARKS]);
  glColor4ub(255, 255, 255, 64);
  drawStrip(kSparksFirst, kQuadCount);

  // The mask darkens the title's outline, then the coloured title is added.
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  glBindTexture(GL_TEXTURE_2D, textures[TEX_TITLEA]);
  glColor4ub(255, 255, 255, 255);
  drawStrip(kTitleQuadFirst, kQuadCount);
  glBlendFunc(GL_ONE, GL_ONE);
  glBindTexture(GL_TEXTURE_2D, textures[TEX_TITLE]);
  drawStrip(kTitleQuadFirst, kQuadCount);

  // The function outlasts the switch-off of blending on the next line and applies to whatever
  // enables blending next without setting its own.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  drawFooter();
  glPopMatrix();
}
