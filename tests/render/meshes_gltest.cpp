// The registry's display lists, the models and the shared drawing routines on a real
// context: what lands in the picture.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/dispatch.h"
#include "platform/window.h"
#include "render/layout.h"
#include "render/meshes.h"
#include "render/models/ship_models.h"
#include "render/simple_models.h"
#include "render/textures.h"
#include "tests/gl_context.h"
#include "tests/gl_pixels.h"
#include "tests/gl_scene.h"
#include "world/game_setup.h"
#include "world/players.h"

namespace {

// Pixels that differ from the clear colour, and how many shades of grey they take.
struct Coverage {
  int lit = 0;
  int shades = 0;
};
// Walks the picture four bytes a pixel and ignores alpha. It works only over a black background,
// so tests that clear to red read single pixels instead. The shade is the whole-number mean of the
// channels: (1, 0, 0) is lit, with shade 0.
Coverage coverage() {
  const Picture p = readPicture();
  Coverage c;
  bool seen[256] = {};
  for (size_t k = 0; k < p.size(); k += 4) {
    if (p[k] == 0 && p[k + 1] == 0 && p[k + 2] == 0) continue;
    ++c.lit;
    const int grey = (p[k] + p[k + 1] + p[k + 2]) / 3;
    if (!seen[grey]) seen[grey] = true, ++c.shades;
  }
  return c;
}

// The game's own GL state after initGL, on the test surface.
class GameGl : public ::testing::Test {
 protected:
  void SetUp() override {
    deleteAllMeshes();  // the slots count from 1 whatever the suites before compiled
    viewDistance = 4;
    sizeTestWindow();
    useGameDrawDefaults();
    // GL then corrects normals for a uniform scale in the modelview matrix, so lighting doesn't
    // depend on the size a mesh is drawn at.
    glEnable(GL_RESCALE_NORMAL);
    initLights();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  void TearDown() override {
    deleteAllMeshes();
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glLoadIdentity();
  }
};

TEST_F(GameGl, CompiledShipDrawsLitAndShaded) {
  int32_t hull = 0, cockpit = 0;
  compileScaledMesh(shipHullMesh(), 0.4f, hull);
  compileScaledMesh(shipCockpitMesh(), 0.4f, cockpit);
  // Asserted, not just expected, because the slot numbers index meshTable right below.
  ASSERT_EQ(hull, 1);
  ASSERT_EQ(cockpit, 2);
  EXPECT_FALSE(meshTable[hull].isQuad);
  EXPECT_EQ(meshTable[hull].cornerCount, shipHullMesh().cornerCount);
  EXPECT_NEAR(meshTable[hull].radius, 0.4f * 4.0f, 0.1f);  // the tail is the farthest point
  EXPECT_FLOAT_EQ(cullFar, 400.0f);

  glEnable(GL_LIGHTING);
  // With back faces culled, a hull wound the wrong way round would lose its near side and show its
  // inside.
  glEnable(GL_CULL_FACE);
  glTranslatef(0.0f, 0.0f, -8.0f);
  glRotatef(20.0f, 1.0f, 0.0f, 0.0f);
  drawMeshCulled(hull, 1.0f, 0.0f, 0.0f, 12.0f);
  drawMesh(cockpit, 1.0f);
  const Coverage c = coverage();
  // About 2.6 units long at 8 units away: a few hundred pixels across, many shades.
  EXPECT_GT(c.lit, 8000);
  EXPECT_LT(c.lit, kGlTestWidth * kGlTestHeight / 4);
  // Many shades show that the normals and lights take effect; a flat colour would give just a few.
  EXPECT_GT(c.shades, 40);
  // Nose to the right of the centre, tail to the left, nothing in the corners.
  const Pixel corner = pixelAt(5, 5);
  EXPECT_EQ(corner.r + corner.g + corner.b, 0);
}

TEST_F(GameGl, UnusableSlotsDrawNothing) {
  int32_t quad = 0;
  compileQuadMesh(quad, 1.0f, 1.0f, -1.0f, -1.0f, 0.0f, 0.0f, 1.0f);
  glDisable(GL_TEXTURE_2D);
  glTranslatef(0.0f, 0.0f, -3.0f);
  // Three ways to be unusable: slot 0, which no mesh gets, the slot one past the table's end, and
  // one that nothing was compiled into.
  drawMesh(0, 1.0f);
  drawMesh(meshTableSize, 1.0f);
  drawMesh(quad + 1, 1.0f);
  EXPECT_EQ(coverage().lit, 0);
  // The control: the same view does show a usable mesh, so the zero above isn't owed to the camera
  // or the GL state.
  drawMesh(quad, 1.0f);
  EXPECT_GT(coverage().lit, 0);
  glEnable(GL_TEXTURE_2D);
}

TEST_F(GameGl, QuadsAndScaledMeshesKeepTheirRadius) {
  int32_t tunnel = 0;
  compileQuadMesh(tunnel, 0.1f, 0.1f, -0.1f, -0.1f, 4.0f, 0.1f, 0.9f);
  EXPECT_TRUE(meshTable[tunnel].isQuad);
  EXPECT_EQ(meshTable[tunnel].cornerCount, 4);
  // The radius is measured from the origin, not from the quad's middle: the corner (0.1, 0.1, 4)
  // lies sqrt(0.01 + 0.01 + 16), about 4.0025, away.
  EXPECT_NEAR(meshTable[tunnel].radius, std::sqrt(0.02f + 16.0f), 1e-5f);

  int32_t small = 0, large = 0;
  compileMesh(shipCockpitMesh(), small);
  compileScaledMesh(shipCockpitMesh(), 2.5f, large);
  EXPECT_NEAR(meshTable[large].radius, meshTable[small].radius * 2.5f, 1e-4f);

  // deleteMesh zeroes the reference it is given, so a copy goes in and small still names the slot
  // for the checks below. The next compile takes that freed slot, although a later one is in use.
  int32_t ref = small;
  deleteMesh(ref);
  EXPECT_EQ(ref, 0);
  EXPECT_EQ(meshTable[small].list, 0u);
  int32_t again = 0;
  compileMesh(shipCockpitMesh(), again);
  EXPECT_EQ(again, small);
}

TEST_F(GameGl, DisplayListBuildMakesTheTunnelQuadAndTheSimpleShip) {
  PlayerObj ships[kShipCount];
  PlayerObj* const gameShips = playerMng.players;
  // buildDisplayLists marks the ships that playerMng points to, so it gets two local ones. The
  // pointer must go back before the function ends, because the array dies with it.
  playerMng.players = ships;
  buildDisplayLists();
  EXPECT_TRUE(isMeshSlotUsable(tunnelQuad));
  EXPECT_TRUE(meshTable[tunnelQuad].isQuad);
  EXPECT_TRUE(glIsList(simpleShipList));
  EXPECT_EQ(ships[0].meshesDirty, 1);
  EXPECT_EQ(ships[1].meshesDirty, 1);
  playerMng.players = gameShips;
}

TEST_F(GameGl, GlowingMeshIsWhiteAndTheMaterialIsRestored) {
  int32_t hull = 0;
  compileScaledMesh(shipHullMesh(), 0.4f, hull);
  glEnable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glTranslatef(0.0f, 0.0f, -8.0f);
  drawMeshGlowing(hull, 1.0f);
  const Pixel middle = pixelAt(kGlTestWidth / 2, kGlTestHeight / 2);
  // Full white on every channel, whatever the light's angle: the emission alone brings the sum to
  // its limit. The checks after it make sure that the next mesh doesn't inherit the glow.
  EXPECT_EQ(middle.r, 255);
  EXPECT_EQ(middle.g, 255);
  EXPECT_EQ(middle.b, 255);
  GLfloat emission[4];
  glGetMaterialfv(GL_FRONT, GL_EMISSION, emission);
  EXPECT_FLOAT_EQ(emission[0], 0.0f);
  EXPECT_FLOAT_EQ(emission[3], 1.0f);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  glEnable(GL_TEXTURE_2D);
}

// A 2-D view in which one unit is one pixel, the origin at the centre.
void pixelView() {
  // Replaces the projection and switches off depth test, texturing and the texture coordinate
  // array. The fixture's TearDown brings none of these back, so each caller does so at its end.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-kGlTestWidth / 2.0, kGlTestWidth / 2.0, -kGlTestHeight / 2.0, kGlTestHeight / 2.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Takes offsets from the centre, the same units that pixelView gives to the drawing calls.
int blueAt(int x, int y) { return pixelAt(kGlTestWidth / 2 + x, kGlTestHeight / 2 + y).b; }

TEST_F(GameGl, PanelIsBlueInsideBlackAtTheRimWithCutCorners) {
  pixelView();
  // Red tells the background from the panel's black rim, which a black one would hide.
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // An opacity of exactly -1 draws the panel solid. The outer half size is 300 by 200 and the
  // inner one 250 by 150, with the blue fading to black in between: x = 275 is halfway, so about
  // 128.
  drawPanel(-1.0f, 300.0f, 200.0f, 250.0f, 150.0f, 1.0f);
  const Pixel centre = pixelAt(kGlTestWidth / 2, kGlTestHeight / 2);
  EXPECT_EQ(centre.r, 0);
  EXPECT_EQ(centre.b, 255);
  EXPECT_GE(blueAt(245, 145), 250);           // inner rectangle
  EXPECT_NEAR(blueAt(275, 0), 128, 8);        // halfway out to the side
  EXPECT_NEAR(blueAt(0, 175), 128, 8);        // halfway out to the top
  EXPECT_LE(blueAt(298, 0), 10);              // black at the rim
  // With a cut from (300, 150) to (250, 200), the panel ends where x + y passes 450; this point
  // has 480.
  EXPECT_EQ(pixelAt(kGlTestWidth / 2 + 290, kGlTestHeight / 2 + 190).r, 255);  // a cut corner
  EXPECT_EQ(pixelAt(kGlTestWidth / 2 + 310, kGlTestHeight / 2).r, 255);        // outside
  EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
  GLint source = 0, destination = 0;
  glGetIntegerv(GL_BLEND_SRC, &source);
  glGetIntegerv(GL_BLEND_DST, &destination);
  EXPECT_EQ(source, GL_SRC_ALPHA);
  EXPECT_EQ(destination, GL_ONE);

  // A negative opacity other than -1 is taken as it stands: GL clamps it to nothing.
  glEnable(GL_BLEND);
  // Ordinary blending makes the opacity visible in the red that is left: 0 keeps 255, while an
  // opacity of 0.4 would leave about 153.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glClear(GL_COLOR_BUFFER_BIT);
  drawPanel(-0.4f, 300.0f, 200.0f, 250.0f, 150.0f, 1.0f);
  EXPECT_EQ(pixelAt(kGlTestWidth / 2, kGlTestHeight / 2).r, 255);
  EXPECT_EQ(pixelAt(kGlTestWidth / 2, kGlTestHeight / 2).b, 0);
  glDisable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  // Brings back the perspective projection that pixelView overwrote; without it the tests that
  // follow would draw in pixel units.
  resizeGLScene(kGlTestWidth, kGlTestHeight);
}

TEST_F(GameGl, RectFrameIsAnOctagon) {
  pixelView();
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  // The corners lie at (100, 200) and (200, 100) and their mirror images, so the slanted sides
  // follow x + y = 300: 190 + 190 is outside and 140 + 140 inside.
  drawRectFrame(100.0f, 200.0f, 200.0f, 100.0f);
  EXPECT_EQ(pixelAt(kGlTestWidth / 2, kGlTestHeight / 2 + 195).r, 255);        // top edge
  EXPECT_EQ(pixelAt(kGlTestWidth / 2 + 195, kGlTestHeight / 2).r, 255);        // side
  EXPECT_EQ(pixelAt(kGlTestWidth / 2 + 190, kGlTestHeight / 2 + 190).r, 0);    // cut corner
  EXPECT_EQ(pixelAt(kGlTestWidth / 2 + 140, kGlTestHeight / 2 + 140).r, 255);  // inside the cut
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  resizeGLScene(kGlTestWidth, kGlTestHeight);
}

TEST_F(GameGl, CameraTranslatesThenTurnsAboutZYX) {
  cameraPose = {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 90.0f};
  glLoadIdentity();
  applyCamera();
  GLfloat m[16];
  // GL stores matrices by column: m[0] to m[2] are the image of the x axis and m[12] to m[14] the
  // translation, so their sum is where the point (1, 0, 0) lands.
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  // (1, 0, 0) turns to (0, 1, 0), then moves by minus the camera's position.
  EXPECT_NEAR(m[0] + m[12], -1.0f, 1e-5f);
  EXPECT_NEAR(m[1] + m[13], -1.0f, 1e-5f);
  EXPECT_NEAR(m[2] + m[14], -3.0f, 1e-5f);
  // Two turns at once show their order. Taken the other way round, y would stay put under the turn
  // about y and then go to z, leaving 1 in m[6] instead of m[4].
  cameraPose = {0.0f, 0.0f, 0.0f, 90.0f, 90.0f, 0.0f};
  glLoadIdentity();
  applyCamera();
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  // Ry(90) Rx(90) takes y to x: Rx turns y to z, Ry turns z to x.
  EXPECT_NEAR(m[4], 1.0f, 1e-5f);
  EXPECT_NEAR(m[5], 0.0f, 1e-5f);
  EXPECT_NEAR(m[6], 0.0f, 1e-5f);
  cameraPose = Pose();
  glLoadIdentity();
}

TEST_F(GameGl, SimpleModelListsLeaveLightingOffAndTheirLastTextureBound) {
  GLuint names[kTextureCount] = {};
  glGenTextures(kTextureCount, names);
  unsigned int saved[kTextureCount];
  std::copy(textures, textures + kTextureCount, saved);
  // The names must be in place before the lists are compiled, because a display list keeps the
  // texture names it was recorded with. The old ones are saved and put back at the end.
  std::copy(names, names + kTextureCount, textures);
  struct Case {
    void (*draw)();
    int lastTexture;
  };
  const Case cases[] = {{drawSimpleShipModel, TEX_DGRAY},
                        {drawSimpleEnemyAModel, TEX_GREEN},
                        {drawSimpleEnemyBModel, TEX_GRAY},
                        {drawSimpleEnemyCModel, TEX_LGRAY},
                        {drawSimpleBossModel, TEX_GRAY}};
  for (const Case& c : cases) {
    const unsigned int list = compileSimpleModel(c.draw);
    // Run with lighting off and on beforehand, so a list that merely left the state as it found it
    // would fail.
    for (bool before : {false, true}) {
      if (before)
        glEnable(GL_LIGHTING);
      else
        glDisable(GL_LIGHTING);
      // Unbinds first, so the texture found afterwards was bound by the list itself.
      glBindTexture(GL_TEXTURE_2D, 0);
      glLoadIdentity();
      glTranslatef(0.0f, 0.0f, -6.0f);
      glCallList(list);
      EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
      GLint bound = 0;
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
      EXPECT_EQ(static_cast<unsigned int>(bound), textures[c.lastTexture]);
    }
    glDeleteLists(list, 1);
  }
  // The ship's list, lit, covers a good part of the picture around the centre.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // These textures have no image, and GL draws with an incomplete texture as if texturing were
  // off, so the ship shows in its lit colours.
  const unsigned int ship = compileSimpleModel(drawSimpleShipModel);
  glEnable(GL_CULL_FACE);
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -5.0f);
  glRotatef(30.0f, 1.0f, 0.0f, 0.0f);
  glCallList(ship);
  EXPECT_GT(coverage().lit, 10000);
  glDeleteLists(ship, 1);
  std::copy(saved, saved + kTextureCount, textures);
  glDeleteTextures(kTextureCount, names);
}

// Light state read back from GL.
bool lightOn(GLenum light) { return glIsEnabled(light) == GL_TRUE; }
// GL keeps light positions in eye space, transformed by the modelview matrix current when they
// were set. They read back as given only because that matrix is the identity here.
std::vector<float> lightValue(GLenum light, GLenum what) {
  GLfloat v[4];
  glGetLightfv(light, what, v);
  return {v[0], v[1], v[2], v[3]};
}
using Values = std::vector<float>;

TEST_F(GameGl, InitialLightTable) {
  EXPECT_TRUE(lightOn(GL_LIGHT0));
  EXPECT_EQ(lightValue(GL_LIGHT0, GL_AMBIENT), (Values{1, 1, 1, 1}));
  EXPECT_EQ(lightValue(GL_LIGHT0, GL_SPECULAR), (Values{1, 1, 1, 1}));
  // A last component of 1 makes a light at a point; the 0 of light 6 below makes it a direction.
  EXPECT_EQ(lightValue(GL_LIGHT0, GL_POSITION), (Values{0, 20, -10, 1}));
  for (GLenum light : {GL_LIGHT1, GL_LIGHT2, GL_LIGHT3, GL_LIGHT4, GL_LIGHT5, GL_LIGHT6}) EXPECT_FALSE(lightOn(light));
  EXPECT_EQ(lightValue(GL_LIGHT2, GL_DIFFUSE), (Values{0.5f, 0, 0, 1}));
  EXPECT_EQ(lightValue(GL_LIGHT2, GL_POSITION), (Values{0, 0, -18, 1}));
  for (GLenum light : {GL_LIGHT3, GL_LIGHT4, GL_LIGHT5}) {
    EXPECT_EQ(lightValue(light, GL_DIFFUSE), (Values{1, 1, 0, 1}));
    EXPECT_EQ(lightValue(light, GL_AMBIENT), (Values{0, 0, 0, 1}));
  }
  EXPECT_EQ(lightValue(GL_LIGHT6, GL_DIFFUSE), (Values{0, 0, 1, 1}));
  EXPECT_EQ(lightValue(GL_LIGHT6, GL_POSITION), (Values{5, -5, -5, 0}));
}

// Puts two ships of its own behind playerMng, so the lights follow values that the test controls,
// and hands the game's ships back before the base class cleans up. The ships differ in both x and
// y, which shows whose position a light took.
class ShipLights : public GameGl {
 protected:
  void SetUp() override {
    GameGl::SetUp();
    gameShips = playerMng.players;
    playerMng.players = ships;
    gameMode = GM_CLASSIC;
    gameState = GS_PLAYING;
    playerCount = 1;
    environment = ENV_DEFAULT;
    level = 1;
    ships[0].x = -8.0f;
    ships[0].y = 1.5f;
    ships[1].x = -6.0f;
    ships[1].y = -2.0f;
  }
  void TearDown() override {
    playerMng.players = gameShips;
    gameMode = GM_CLASSIC;
    gameState = GS_TITLE;
    playerCount = 1;
    level = 1;
    environment = ENV_DEFAULT;
    GameGl::TearDown();
  }
  PlayerObj* gameShips = nullptr;
  PlayerObj ships[kShipCount];
};

TEST_F(ShipLights, BeamColoursInClassic) {
  // Light 2 takes its height from the first ship but stays at x = 0 and z = -18. The running
  // weapon picks the colour: dark red for the laser, blue for the wide beam, yellow for omega.
  ships[0].laserTimer = 3.0f;
  updateLights(sceneLights());
  EXPECT_TRUE(lightOn(GL_LIGHT2));
  EXPECT_EQ(lightValue(GL_LIGHT2, GL_DIFFUSE), (Values{0.5f, 0, 0, 1}));
  EXPECT_EQ(lightValue(GL_LIGHT2, GL_POSITION), (Values{0, 1.5f, -18, 1}));
  EXPECT_FALSE(lightOn(GL_LIGHT3));

  ships[0].laserTimer = 0.0f;
  ships[0].wideBeamTimer = 12.0f;
  updateLights(sceneLights());
  EXPECT_EQ(lightValue(GL_LIGHT2, GL_DIFFUSE), (Values{0, 0, 1, 1}));

  // A wide beam timer that still runs is not enough for blue: at 31 omega's yellow shows instead.
  ships[0].wideBeamTimer = 31.0f;  // past its glowing part
  ships[0].omegaTimer = 50.0f;
  updateLights(sceneLights());
  EXPECT_EQ(lightValue(GL_LIGHT2, GL_DIFFUSE), (Values{1, 1, 0, 1}));

  ships[0].omegaTimer = 0.0f;
  ships[0].wideBeamTimer = 0.0f;
  updateLights(sceneLights());
  EXPECT_FALSE(lightOn(GL_LIGHT2));

  // Outside the play states nothing glows.
  ships[0].laserTimer = 3.0f;
  gameState = GS_STAGE_CLEAR;
  updateLights(sceneLights());
  EXPECT_FALSE(lightOn(GL_LIGHT2));
}

TEST_F(ShipLights, OutsideClassicOnlyHyperModeLights) {
  gameMode = GM_MISSION;
  ships[0].laserTimer = 3.0f;
  updateLights(sceneLights());
  EXPECT_FALSE(lightOn(GL_LIGHT2));
  EXPECT_FALSE(lightOn(GL_LIGHT3));

  ships[0].hyperActive = 1;
  // A pause counts as a play state for the lights, so hyper mode keeps glowing. It turns on both
  // light 2 and light 3, the latter at the ship's own x.
  gameState = GS_PAUSED;
  updateLights(sceneLights());
  EXPECT_TRUE(lightOn(GL_LIGHT2));
  EXPECT_TRUE(lightOn(GL_LIGHT3));
  EXPECT_EQ(lightValue(GL_LIGHT3, GL_POSITION), (Values{-8, 1.5f, -18, 1}));
  EXPECT_EQ(lightValue(GL_LIGHT3, GL_DIFFUSE), (Values{1, 1, 0, 1}));
}

TEST_F(ShipLights, SecondShipOnlyWithTwoPlayers) {
  // Both ships are armed alike, so the player count is the only thing that keeps lights 4 and 5
  // dark at first.
  for (PlayerObj& ship : ships) {
    ship.hyperActive = 1;
    ship.laserTimer = 2.0f;
  }
  gameState = GS_STAGE_INTRO;
  updateLights(sceneLights());
  EXPECT_FALSE(lightOn(GL_LIGHT4));
  EXPECT_FALSE(lightOn(GL_LIGHT5));

  playerCount = 2;
  updateLights(sceneLights());
  EXPECT_TRUE(lightOn(GL_LIGHT4));
  EXPECT_TRUE(lightOn(GL_LIGHT5));
  EXPECT_EQ(lightValue(GL_LIGHT4, GL_POSITION), (Values{0, -2, -18, 1}));
  // A little blue sets this light apart from the pure yellow of the first ship's light 3.
  EXPECT_EQ(lightValue(GL_LIGHT5, GL_DIFFUSE), (Values{1, 1, 0.25f, 1}));
  EXPECT_EQ(lightValue(GL_LIGHT5, GL_POSITION), (Values{-6, -2, -18, 1}));
}

TEST_F(ShipLights, SunFollowsLightPosAndTheEnvironmentLight) {
  lightPos[0] = 3.0f, lightPos[1] = 15.0f, lightPos[2] = -12.0f;
  updateLights(sceneLights());
  // Only x and y follow lightPos: z stays at -10 although lightPos[2] is -12.
  EXPECT_EQ(lightValue(GL_LIGHT0, GL_POSITION), (Values{3, 15, -10, 1}));
  EXPECT_EQ(lightValue(GL_LIGHT0, GL_DIFFUSE), (Values{1, 1, 1, 1}));
  // Put back here because the fixture doesn't restore lightPos.
  lightPos[0] = 0.0f, lightPos[1] = 20.0f, lightPos[2] = -10.0f;

  struct Case {
    int environment, level;
    bool on;
  };
  // Space has the light at level 1, while the default environment has it at 3 and 4 and loses it
  // at 5. The planet row shows that level 3 by itself doesn't switch it on.
  const Case cases[] = {{ENV_SPACE, 1, true},   {ENV_DEFAULT, 3, true}, {ENV_DEFAULT, 4, true},
                        {ENV_DEFAULT, 5, false}, {ENV_PLANET, 3, false}, {ENV_CAVERNS, 1, false}};
  for (const Case& c : cases) {
    environment = c.environment;
    level = c.level;
    updateLights(sceneLights());
    EXPECT_EQ(lightOn(GL_LIGHT6), c.on) << c.environment << " " << c.level;
  }
}

}  // namespace
