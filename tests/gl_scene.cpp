/*
 * Puts the window globals, GL state, fonts, meshes and ship records into a known condition for
 * tests that draw. Much of this state is global and outlives a test, so some helpers build it
 * while others reset or forget what an earlier test left. The drawing helpers need a current GL
 * context.
 */
#include "tests/gl_scene.h"

#include <epoxy/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <new>

#include "game/dispatch.h"
#include "platform/window.h"
#include "render/environment.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "render/meshes.h"
#include "render/simple_models.h"
#include "render/textures.h"
#include "tests/gl_context.h"
#include "world/game_setup.h"
#include "world/players.h"

void sizeTestWindow() {
  windowWidth = kGlTestWidth;
  windowHeight = kGlTestHeight;
  resizeGLScene(kGlTestWidth, kGlTestHeight);
}

void perspectiveWithFarPlane(double farPlane) {
  glViewport(0, 0, kGlTestWidth, kGlTestHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, double(kGlTestWidth) / kGlTestHeight, 1.0, farPlane);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Only the blend function is chosen here; GL_BLEND itself is left as it was.
void useGameDrawDefaults() {
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

// At 768 rows the three sizes are 24, 48 and 16.
void buildTestFonts() { buildFonts(kGlTestHeight / 32, kGlTestHeight / 16, kGlTestHeight / 48); }

void useWindowSize(int width, int height) {
  deleteFonts();
  windowWidth = width;
  windowHeight = height;
  resizeGLScene(width, height);
  const int rows = textRows();
  buildFonts(rows / 32, rows / 16, rows / 48);
}

void clearToBlack() {
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

bool startPlayScene() {
  if (!playerMng.players) initPlayerMng();
  shadersEnabled = 0;
  if (!initGL()) return false;
  sizeTestWindow();
  models = 1;
  playerCount = 1;
  gameState = GS_PLAYING;
  playerMng.players[0].shipClass = SC_A3;
  // Set before the draw below, so that the draw compiles this ship class's models.
  playerMng.players[0].meshesDirty = 1;
  drawPlayerShips();
  return true;
}

void resetShips() {
  if (!playerMng.players) initPlayerMng();
  for (int i = 0; i < 2; ++i) {
    PlayerObj& ship = playerMng.players[i];
    ship.~PlayerObj();
    // Rebuilding in place keeps the record's address, so pointers held elsewhere stay good. The
    // mesh tables belong to playerMng and have to be handed to the fresh record again.
    new (&ship) PlayerObj();
    ship.shotMeshes = playerMng.shotMeshes;
    ship.shotGlowMeshes = playerMng.glowMeshes;
  }
}

void deleteAllMeshesAndForgetTheirSlots() {
  deleteAllMeshes();
  environmentRecord.terrainList = environmentRecord.skyList = 0;
  // The backdrop's slots are cleared before this return, so they are forgotten even when no ship
  // records exist yet.
  if (!playerMng.players) return;
  for (int i = 0; i < kShipCount; ++i) {
    playerMng.players[i].hullMesh = playerMng.players[i].cockpitMesh = 0;
    playerMng.players[i].meshesDirty = 1;
  }
}

void makeSolidTexture(int slot, uint8_t r, uint8_t g, uint8_t b) {
  uint8_t texels[4 * 4 * 3];
  for (int i = 0; i < 16; ++i) texels[3 * i] = r, texels[3 * i + 1] = g, texels[3 * i + 2] = b;
  // The new name overwrites whatever the slot held.
  glGenTextures(1, &textures[slot]);
  glBindTexture(GL_TEXTURE_2D, textures[slot]);
  // GL's default minifying filter wants mipmaps; with only level 0 uploaded, the texture would be
  // incomplete without this.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // A row is 4 * 3 = 12 bytes, a multiple of GL's default unpack alignment of 4, so the tightly
  // packed array is read correctly.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
}

void deleteSolidTexture(int slot) {
  glDeleteTextures(1, &textures[slot]);
  textures[slot] = 0;
}

WindowPoint playPlaneToWindow(float x, float y) {
  // Half of the 45-degree view angle at distance 20 gives a half height of about 8.28 and a half
  // width of about 11.05. The origin therefore lands on (512, 384), and x = 11.05 on the right
  // edge.
  const double halfHeight = 20.0 * std::tan(22.5 * M_PI / 180.0);
  const double halfWidth = halfHeight * kGlTestWidth / kGlTestHeight;
  return {static_cast<int>((x / halfWidth + 1.0) * 0.5 * kGlTestWidth),
          static_cast<int>((y / halfHeight + 1.0) * 0.5 * kGlTestHeight)};
}
