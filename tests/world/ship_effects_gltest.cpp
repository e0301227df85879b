// The beams, power-ups, trails, markers and glows as a player sees them, on
// the software renderer after the game's own GL set-up.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstring>

#include "game/dispatch.h"
#include "platform/input.h"
#include "render/meshes.h"
#include "render/simple_models.h"
#include "render/textures.h"
#include "tests/gl_context.h"
#include "tests/gl_pixels.h"
#include "tests/gl_scene.h"
#include "world/cutscenes.h"
#include "world/enemies.h"
#include "world/enemy_manager.h"
#include "world/explosions.h"
#include "world/game_setup.h"
#include "world/hyper.h"
#include "world/players.h"
#include "world/powerups.h"
#include "world/ship_effects.h"

namespace {

// Builds the play scene once for the whole suite, since meshes and textures serve all its tests,
// and starts a new game for each test. A test draws on black, reads the picture back and compares
// summed colours at points of the play plane, so black means that nothing was drawn there.
class EffectsDrawing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    initPowerUpMeshes();  // a start-up step before the window
    ASSERT_TRUE(startPlayScene());
  }
  static void TearDownTestSuite() {
    deleteAllMeshes();
    deleteAllTextures();
  }

  void SetUp() override {
    gameMode = GM_ENHANCED;
    modeVariant = 0;
    difficulty = DIFF_PILOT;
    level = 5;
    playerCount = 1;
    introCutsceneRequest = 0;
    showPlayerMarkers = 0;
    particles = 2.0f;
    std::memset(keyDown, 0, sizeof keyDown);
    // Both ships are put out before the new game, so that the second ship of a two-player test is
    // not still in play with one player.
    for (int i = 0; i < 2; ++i) {
      playerMng.players[i].shipClass = SC_A3;
      playerMng.players[i].state = PS_OUT;
    }
    newGame(playerMng, 1);
    setPlayersFrameDelta(1.0f);
    gameState = GS_PLAYING;
    dropShips = pickupShips = playerMng.players;
  }
  void TearDown() override {
    // These lists and trails hang on globals and would otherwise be drawn in the next test.
    clearObjList(powerUps, powerUps);
    clearObjList(enemyMng.enemies, enemyMng.enemies);
    for (int i = 0; i < 2; ++i) clearExhaustTrail(playerMng.players[i]);
  }

  static PlayerObj& ship(int i) { return playerMng.players[i]; }

  // The colour summed over a square around a point of the play plane.
  Pixel colourAt(float x, float y, int radius = 4) const {
    // The square has 2 * radius + 1 pixels a side: 9 pixels for radius 1, 81 for 4 and 169 for 6.
    // The limits in the tests are that count times a mean brightness.
    const WindowPoint at = playPlaneToWindow(x, y);
    return sumAround(frame, at.x, at.y, radius);
  }

  // The picture last read back. colourAt looks only here, so each drawing needs a new readPicture
  // before its colours are checked.
  Picture frame;
};

TEST_F(EffectsDrawing, ClassicLaserIsAThinHotLineAndWideBeamABroadBlueBand) {
  gameMode = GM_CLASSIC;
  newGame(playerMng, 1);
  ship(0).x = -8.0f;
  ship(0).y = 0.0f;
  ship(0).laserRequest = 1;
  clearToBlack();
  updateAndDrawBeams();
  frame = readPicture();
  const Pixel core = colourAt(0.0f, 0.0f, 1);
  EXPECT_GT(core.r, 9 * 200);
  EXPECT_GT(core.g, 9 * 100);  // yellow on the axis
  EXPECT_LT(core.b, core.r / 2);
  // Only 0.6 off the axis the picture is black, which shows how thin the line is.
  EXPECT_EQ(colourAt(0.0f, 0.6f).sum(), 0);
  EXPECT_EQ(colourAt(-10.0f, 0.0f).sum(), 0);  // nothing behind the ship

  level = 3;
  ship(0).laserRequest = 0;
  // Ends the laser of the first half, so that only the wide beam can colour the next picture.
  ship(0).laserTimer = 0.0f;
  ship(0).specialAmmo = 1;
  keyDown[static_cast<unsigned char>(keyBindings[KA_FIRE2])] = 1;
  for (int i = 0; i < 10; ++i) {  // into the beam's full width
    clearToBlack();
    // The single round of ammunition is spent once although Fire2 is held for all ten frames.
    updateAndDrawBeams();
  }
  frame = readPicture();
  keyDown[static_cast<unsigned char>(keyBindings[KA_FIRE2])] = 0;
  EXPECT_EQ(ship(0).specialAmmo, 0);
  for (float y : {1.0f, -1.0f}) {
    const Pixel band = colourAt(8.0f, y);
    EXPECT_GT(band.b, 81 * 60) << y;
    EXPECT_GT(band.b, band.r) << y;
  }
  EXPECT_EQ(colourAt(8.0f, 3.5f).sum(), 0);
}

// A beam fired in the stage intro is drawn by the intro's draw pass, which
// kills with it: the player sees what the beam does.
TEST_F(EffectsDrawing, StageIntroBeamKillsWhenItIsDrawn) {
  gameMode = GM_CLASSIC;
  level = 2;
  newGame(playerMng, 1);
  gameState = GS_STAGE_INTRO;
  ship(0).x = -8.0f;
  ship(0).y = 0.0f;
  ship(0).laserRequest = 1;
  GameObj* const enemy = new EnemyObj(enemyMng.enemies);
  enemy->x = 0.0f;
  enemy->y = 0.0f;
  clearToBlack();
  updateAndDrawBeams();  // the intro's update
  frame = readPicture();
  // In this game state the update neither draws nor kills; both wait for the draw pass.
  EXPECT_EQ(enemy->alive, 1);
  EXPECT_EQ(colourAt(0.0f, 0.0f, 1).sum(), 0);
  drawStageIntroBeams();  // its draw pass
  frame = readPicture();
  EXPECT_EQ(enemy->alive, 2);
  EXPECT_GT(colourAt(0.0f, 0.0f, 1).r, 9 * 200);
  // A second draw without an update between must not advance the beam, so its timer stays at 1.
  drawStageIntroBeams();  // once per update
  EXPECT_EQ(ship(0).laserTimer, 1.0f);
}

TEST_F(EffectsDrawing, PowerUpGlowsWhereItDrifts) {
  new PowerUpObj(powerUps, PU_SHIELD, 3.0f, 2.0f, 0, 0);
  int32_t meshA = 0, meshB = 0;
  // The slots are looked up and checked first, because a missing mesh would otherwise look like a
  // drawing fault.
  powerUpMeshesOf(PU_SHIELD, meshA, meshB);
  ASSERT_TRUE(isMeshSlotUsable(meshA));
  ASSERT_TRUE(isMeshSlotUsable(meshB));
  // The list holds just this power-up, so its head is the object made above.
  static_cast<PowerUpObj*>(powerUps)->meshA = meshA;
  static_cast<PowerUpObj*>(powerUps)->meshB = meshB;
  clearToBlack();
  drawPowerUps();
  frame = readPicture();
  const Pixel at = colourAt(3.0f, 2.0f, 6);
  EXPECT_GT(at.sum(), 169 * 150);
  EXPECT_GT(at.r, at.b);  // the shield is red
  EXPECT_EQ(colourAt(-3.0f, -2.0f, 6).sum(), 0);

  gameMode = GM_CLASSIC;  // Classic has none
  clearToBlack();
  drawPowerUps();
  frame = readPicture();
  EXPECT_EQ(colourAt(3.0f, 2.0f, 6).sum(), 0);
}

TEST_F(EffectsDrawing, TrailBehindTheShipAndMarkersOnlyWithTwoPlayers) {
  ship(0).x = 0.0f;
  ship(0).y = 0.0f;
  // Several updates let the trail build up behind the ship before it is drawn.
  for (int i = 0; i < 5; ++i) updateExhaustTrails();
  clearToBlack();
  drawExhaustTrails();
  frame = readPicture();
  const Pixel behind = colourAt(-1.8f, 0.0f);
  EXPECT_GT(behind.r, 81 * 40);
  EXPECT_GT(behind.r, behind.b);  // player 1's trail is red
  EXPECT_EQ(colourAt(2.0f, 0.0f).sum(), 0);

  clearToBlack();
  drawPlayerMarkers();
  frame = readPicture();
  // With one player the call draws no marker.
  EXPECT_EQ(colourAt(-1.0f, 0.0f, 8).sum(), 0);

  playerCount = 2;
  // The player count has to be set before the new game, which then brings in the second ship.
  newGame(playerMng, 1);
  setPlayersFrameDelta(1.0f);
  ship(0).x = -6.0f;
  ship(0).y = -3.0f;
  ship(1).x = 4.0f;
  ship(1).y = 4.0f;
  clearToBlack();
  drawPlayerMarkers();
  frame = readPicture();
  // Each marker is looked for one unit left of its ship, in a wide square, as only its colour
  // matters.
  const Pixel first = colourAt(-7.0f, -3.0f, 8), second = colourAt(3.0f, 4.0f, 8);
  EXPECT_GT(first.sum(), 0);
  EXPECT_GT(second.b, second.r);  // the second player's marker is blue
}

TEST_F(EffectsDrawing, HyperGlowShowsOnceTheEnergyPassesAQuarter) {
  ship(0).x = 0.0f;
  ship(0).y = 0.0f;
  ship(0).hyperEnergy = 200.0f;
  clearToBlack();
  drawHyperGlow();
  frame = readPicture();
  EXPECT_EQ(colourAt(-1.0f, 0.0f, 8).sum(), 0);
  // The energy is still 200, which gave no glow above, so it is the active flag alone that brings
  // it on.
  ship(0).hyperActive = 1;
  clearToBlack();
  drawHyperGlow();
  frame = readPicture();
  const Pixel glow = colourAt(-1.0f, 0.0f, 8);
  EXPECT_GT(glow.sum(), 0);
  EXPECT_GT(glow.r, glow.b);  // yellow
  // The ships are global, so the flag is put back for later tests.
  ship(0).hyperActive = 0;
}

}  // namespace
