// The ships, their bolts and the game-over debris as a player sees them, on
// the software renderer after the game's own GL set-up.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "frontend/ship_select.h"
#include "game/dispatch.h"
#include "render/meshes.h"
#include "render/simple_models.h"
#include "render/textures.h"
#include "tests/gl_context.h"
#include "tests/gl_pixels.h"
#include "tests/gl_scene.h"
#include "world/bolts.h"
#include "world/explosions.h"
#include "world/game_setup.h"
#include "world/players.h"
#include "world/ship_control.h"

namespace {

// Renders the ships into the test's GL context and judges the result by reading pixels back.
// Meshes and textures are costly, so they live for the whole suite, while ships, mode and game
// state are set again for each test.
class ShipDrawing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!playerMng.players) initPlayerMng();
    playerMng.players[0].state = PS_ACTIVE;
    ASSERT_TRUE(startPlayScene());
  }
  static void TearDownTestSuite() {
    deleteAllMeshes();
    deleteAllTextures();
  }

  void SetUp() override {
    gameMode = GM_ENHANCED;
    modeVariant = 0;
    level = 1;
    models = 1;
    playerCount = 2;
    // Class and state are set for both ships before newGame, since a test may have left a ship out
    // or waiting to respawn.
    for (int i = 0; i < 2; ++i) {
      playerMng.players[i].shipClass = SC_A3;
      playerMng.players[i].state = PS_ACTIVE;
    }
    newGame(playerMng, 1);
    setPlayersFrameDelta(1.0f);
    gameState = GS_PLAYING;
  }
  void TearDown() override {
    for (int i = 0; i < 2; ++i) {
      PlayerObj& ship = playerMng.players[i];
      // Shots and charge particles hang on the global ships and would otherwise show up in the
      // next test's picture.
      clearObjList(ship.shots, ship.shots);
      clearObjList(ship.weaponChargeParticles, ship.weaponChargeParticles);
    }
    clearGameOverDebris();
    playerMng.blastSize = 0.0f;
  }

  // Red + green + blue summed over a square around a pixel.
  int brightness(WindowPoint at, int radius = 12) const { return sumAround(frame, at.x, at.y, radius).sum(); }

  // The last picture read back. brightness() looks only at this copy, so a test has to call
  // readPicture after drawing and before measuring.
  Picture frame;
};

TEST_F(ShipDrawing, BothShipsAppearWhereTheyFlyInPlay) {
  PlayerObj* ships = playerMng.players;
  ships[0].x = -6.0f;
  ships[0].y = -2.0f;
  ships[1].x = 4.0f;
  ships[1].y = 4.0f;
  clearToBlack();
  drawPlayerShips();
  frame = readPicture();
  EXPECT_GT(brightness(playPlaneToWindow(-6.0f, -2.0f)), 5000);
  EXPECT_GT(brightness(playPlaneToWindow(4.0f, 4.0f)), 5000);
  // A spot away from both ships. Exactly 0 can be demanded because the background was cleared to
  // black.
  EXPECT_EQ(brightness(playPlaneToWindow(-1.0f, 5.0f)), 0);
  EXPECT_EQ(ships[0].meshesDirty, 0);  // compiled on the first draw

  // A ship that is out is not drawn; a hit flash draws it brighter.
  ships[1].state = PS_OUT;
  ships[0].hitFlash->start(4.0f);
  // Taken from the first picture, so it must be measured before frame is overwritten below.
  const int plain = brightness(playPlaneToWindow(-6.0f, -2.0f));
  clearToBlack();
  drawPlayerShips();
  frame = readPicture();
  EXPECT_EQ(brightness(playPlaneToWindow(4.0f, 4.0f)), 0);
  // The flash has to add more than a quarter: a plain sum of 8000 would need over 10000.
  EXPECT_GT(brightness(playPlaneToWindow(-6.0f, -2.0f)), plain + plain / 4);
}

TEST_F(ShipDrawing, WaitingShipIsHiddenOnlyInPlay) {
  PlayerObj& ship = playerMng.players[0];
  ship.x = 0.0f;
  ship.y = 0.0f;
  ship.state = PS_RESPAWN_WAIT;
  playerCount = 1;
  clearToBlack();
  drawPlayerShips();
  frame = readPicture();
  EXPECT_EQ(brightness(playPlaneToWindow(0.0f, 0.0f)), 0);
  // Only the game state changes between the two pictures; the ship is still in PS_RESPAWN_WAIT,
  // yet now it is drawn.
  gameState = GS_STAGE_INTRO;
  clearToBlack();
  drawPlayerShips();
  frame = readPicture();
  EXPECT_GT(brightness(playPlaneToWindow(0.0f, 0.0f)), 5000);
}

TEST_F(ShipDrawing, SimpleModelsDrawTheLowDetailShip) {
  models = 0;
  playerCount = 1;
  playerMng.players[0].x = 2.0f;
  playerMng.players[0].y = -1.0f;
  clearToBlack();
  drawPlayerShips();
  frame = readPicture();
  EXPECT_GT(brightness(playPlaneToWindow(2.0f, -1.0f)), 5000);
}

TEST_F(ShipDrawing, ShipSelectShowsTheChoosingShipLargeInTheMiddle) {
  gameState = GS_SHIP_SELECT;
  shipSelectPlayer = 0;
  PlayerObj& ship = playerMng.players[0];
  ship.x = 0.0f;
  ship.y = 0.0f;
  ship.rotX = 90.0f;
  // Makes the next draw compile the ship's meshes again instead of reusing those built for play.
  ship.meshesDirty = 1;
  clearToBlack();
  drawPlayerShips();
  frame = readPicture();
  EXPECT_FLOAT_EQ(playerMng.meshScale, 1.0f);
  EXPECT_GT(brightness({kGlTestWidth / 2, kGlTestHeight / 2}, 40), 100000);
  int lit = 0;  // far larger than a ship in play
  // Pixels take four bytes each. One counts as lit if its red, green or blue is not zero; alpha is
  // ignored.
  for (size_t i = 0; i < frame.size(); i += 4) lit += (frame[i] | frame[i + 1] | frame[i + 2]) ? 1 : 0;
  EXPECT_GT(lit, kGlTestWidth * kGlTestHeight / 20);
}

TEST_F(ShipDrawing, BoltsAndTheChargeGlowShow) {
  PlayerObj& ship = playerMng.players[0];
  ship.x = -8.0f;
  ship.y = 0.0f;
  // The bolt belongs to the ship.shots list it is created in, which TearDown clears, so no pointer
  // is kept here.
  new PlayerProjectile(2.0f, ship.shots, 0, 3.0f, 1.0f, BK_NORMAL, ship.shotMeshes[0], ship.shotGlowMeshes[0]);
  // A charge above zero is what makes the glow appear; it is looked for just ahead of the ship, at
  // x -7.8 against -8.
  ship.charge = 30.0f;
  clearToBlack();
  drawPlayerShots();
  frame = readPicture();
  EXPECT_GT(brightness(playPlaneToWindow(1.5f, 3.0f), 6), 1000);
  EXPECT_GT(brightness(playPlaneToWindow(-7.8f, 0.0f), 6), 1000);
  EXPECT_EQ(brightness(playPlaneToWindow(8.0f, -3.0f)), 0);
}

TEST_F(ShipDrawing, GameOverDebrisSpreadsAroundTheShipAndTheViewTurnsRed) {
  playerCount = 1;
  playerMng.players[0].x = 0.0f;
  playerMng.players[0].y = 0.0f;
  particles = 2.0f;
  gameState = GS_GAME_OVER_EXPLOSION;
  updateGameOverExplosion();
  for (int i = 0; i < 30; ++i) updateGameOverExplosion();
  clearToBlack();
  drawGameOverDebris();
  frame = readPicture();
  int lit = 0;
  // Counts red alone, over the whole picture, because the debris has no fixed place to sample.
  for (size_t i = 0; i < frame.size(); i += 4) lit += frame[i] > 0 ? 1 : 0;
  EXPECT_GT(lit, 2000);

  while (playerMng.blastSize < 14.0f && gameState == GS_GAME_OVER_EXPLOSION) updateGameOverExplosion();
  // Grey instead of black, because a tint that darkens green and blue cannot be seen on a black
  // background.
  glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Drops whatever transform earlier drawing left in the current matrix.
  glLoadIdentity();
  drawGameOverDebris();
  frame = readPicture();
  // Byte offset of pixel (10, 10): ten full rows plus ten pixels, times four bytes. It lies near a
  // corner, far from the ship in the middle, so it shows the tint of the view itself.
  const size_t corner = 4 * (10 * kGlTestWidth + 10);
  EXPECT_GT(frame[corner], frame[corner + 1] + 20);  // grey darkened to red
  // Green and blue must fall equally, or the tint would not be a pure red.
  EXPECT_EQ(frame[corner + 1], frame[corner + 2]);
}

}  // namespace
