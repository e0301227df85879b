/*
 * Runs the ship select one frame at a time, first deciding and then drawing. The step advances the
 * fade, moves the choosing player's ship and takes a snapshot, and only then reads input and hands
 * over, so the drawing still shows the turn the frame began with. A confirmation starts the
 * fade-out and sets nextGameState. When the fade ends, that state decides whether the next player
 * chooses, the game is reset for the run, or the difficulty screen returns. The turn is kept in
 * shipSelectPlayer, which also picks the controls that are read.
 */
#include "frontend/ship_select.h"

#include <epoxy/gl.h>

#include <cstdio>

#include "audio/sound.h"
#include "core/game_state.h"
#include "frontend/high_score_screen.h"
#include "frontend/level_select.h"
#include "frontend/transition.h"
#include "platform/input.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "world/game_setup.h"
#include "world/level_script.h"
#include "world/players.h"
#include "world/stages.h"


namespace {

// The ship class number is the row index. The five numbers are speed, armor, power, refire and
// charge, in that order, and the texts and bars rely on it.
constexpr ShipClassInfo kShipClasses[kShipClassCount] = {
    {"Speed Class: A1", 9, 2, 2, 8, 5, {"Power Bolt", "Laser", "Quick Charge"}},
    {"Speed Class: A2", 7, 4, 4, 6, 5, {"Power Bolt", "Laser", "Quick Charge"}},
    {"Average Class: A3", 5, 5, 5, 5, 5, {"Power Bolt", "WideBeam", ""}},
    {"Armor Class: B1", 4, 7, 5, 5, 5, {"Laser", "WideBeam", ""}},
    {"Armor Class: B2", 2, 9, 5, 5, 5, {"Super Power Bolt", "WideBeam", ""}},
    {"Power Class: AB1", 3, 6, 7, 4, 3, {"Super Power Bolt", "Omega Cannon", ""}},
    {"Power Class: AB2", 4, 5, 8, 3, 2, {"Wide Beam", "Omega Cannon", ""}},
};
constexpr ShipClassInfo kUnknownClass = {"", 5, 5, 5, 5, 5, {"", "", ""}};

constexpr float kShipTurn = 90.0f;  // a ship enters the screen turned on its side
constexpr float kOutOfView = -50.0f;
constexpr float kShipRise = 20.0f;  // the ship rises from -20 into place and on out of view
constexpr int32_t kLevelCount = 8;
constexpr int32_t kBossCount = 4;
constexpr int32_t kKillsPerStage = 40;

// The music of areas 1 to 4, for the even level choices and the bosses.
constexpr int kAreaMusic[kBossCount] = {SND_MUSIC_AREA1, SND_MUSIC_AREA2, SND_MUSIC_AREA3, SND_MUSIC_FINAL_AREA};

// Back and select on this screen: the bound key counts only on player 1's
// turn, the pad flag is the choosing player's own.
bool shipSelectAction(int fixedKey, KeyAction bound, bool padFlag) {
  const bool fired = keyDown[fixedKey] || (shipSelectPlayer == 0 && keyDown[keyBindings[bound]]) || padFlag;
  // Both keys are cleared so that one press acts once, and the next player has to press again. The
  // pad flag is passed by value and stays as it was.
  if (fired) {
    keyDown[fixedKey] = 0;
    keyDown[keyBindings[bound]] = 0;
  }
  return fired;
}

bool openLevel(int32_t n) {
  char path[32];
  // The buffer fits any int32_t: 12 characters, up to 11 for the number, 4 for the ending and the
  // closing zero make 28.
  std::snprintf(path, sizeof path, "Levels/level%d.dat", static_cast<int>(n));
  return openLevelScript(path);
}

// A run chosen on the level select: a level's file (and, on the first level of
// an area, its music), or a boss with no level file.
bool openLevelSelectStart() {
  const int32_t choice = levelSelectChoice;
  if (choice >= 2 && choice <= kLevelCount) {
    // Even choices open an area: 6 gives index 2, the music of area 3. Odd choices request no
    // music here.
    if (choice % 2 == 0) requestSound(kAreaMusic[choice / 2 - 1]);
    return openLevel(choice);
  }
  // Bosses are chosen as -1 to -4, so -3 gives index 2. The false result leaves the level script
  // inactive.
  if (choice <= -1 && choice >= -kBossCount) requestSound(kAreaMusic[-choice - 1]);
  return false;
}

// Closes the previous script first, whichever path follows, and sets levelScriptActive only when a
// file was really opened.
void prepareLevelFile() {
  closeLevelScript();
  bool opened = false;
  // Choice 1 takes the ordinary path, which already means area 1 music and level 1. Modes other
  // than Mission take it too, but open no file.
  if (levelSelectStart == 1 && gameMode == GM_MISSION && levelSelectChoice != 1) {
    opened = openLevelSelectStart();
  } else {
    requestSound(SND_MUSIC_AREA1);
    if (gameMode == GM_MISSION) opened = openLevel(1);
  }
  levelScriptActive = opened ? 1 : 0;
}

// Runs at the last confirmation, not at the end of the fade: the music and level file are
// requested now, while resetGame waits for handOverShipSelect.
void startRun() {
  nextGameState = GS_STAGE_INTRO;
  transitionOutTime = kTransitionDefaultTime;
  requestCoverAndUncover();
  prepareLevelFile();
}

void readShipSelectInput() {
  const ControlState& pad = playerControls[shipSelectPlayer];
  if (shipSelectAction(VK_ESCAPE, KA_FIRE2, pad.fire2)) leaveScreen(GS_DIFFICULTY);
  if (shipSelectAction(VK_RETURN, KA_FIRE1, pad.fire1)) {
    requestSound(SND_MENU_BLIP);
    screenPhase = SP_FADE_OUT;
    // With two players, the first passes the test (0 < 1) and the screen comes round again; the
    // second fails it (1 < 1) and starts the run. A single player starts it at once.
    if (shipSelectPlayer < playerCount - 1) nextGameState = GS_SHIP_SELECT;
    else startRun();
  }
}

void moveChoosingShip(PlayerObj& ship) {
  ship.x = 0.0f;
  if (screenPhase == SP_ACTIVE) {
    ship.y = 0.0f;
    ship.rotX += screenDelta;
  } else {
    // The same formula serves both fades: timer 5 puts the ship at -15, 20 at 0, and a fade-out
    // reaching 30 at 10.
    ship.y = screenTimer - kShipRise;
  }
}

// Called after resetGame, so these values are the last written. Level 3 gives 80 kills, for the
// two stages before it. Boss -2 stands at the end of its area, so it gives level 4 and 160 kills.
void applyLevelSelectPresets() {
  initialsEntryActive = 0;
  if (levelSelectChoice >= 1) {
    level = levelSelectChoice;
    killCount = kKillsPerStage * (levelSelectChoice - 1);
  } else {
    level = -2 * levelSelectChoice;
    killCount = -2 * kKillsPerStage * levelSelectChoice;
  }
  preparePlayersForArea(playerMng);
}

void nextPlayersTurn() {
  PlayerObj* ships = playerMng.players;
  const int32_t next = shipSelectPlayer + 1;
  ships[next].shipClass = SC_A3;
  ships[next].x = kOutOfView;
  ships[next].y = kOutOfView;
  shipSelectPlayer = next;
  // Marks the ships of the players in this game, not just the new one, and stays inside the array
  // if playerCount is larger than kShipCount.
  for (int32_t i = 0; i < playerCount && i < kShipCount; ++i) ships[i].meshesDirty = 1;
  ships[next].rotX = kShipTurn;
}

void handOverShipSelect() {
  switch (nextGameState) {
    case GS_STAGE_INTRO:
      resetGame();
      if (levelSelectStart == 1) applyLevelSelectPresets();
      break;
    case GS_DIFFICULTY:
      // Both ships drop the turn they gained while being shown before the difficulty screen takes
      // over.
      playerMng.players[0].rotX = 0.0f;
      playerMng.players[1].rotX = 0.0f;
      break;
    case GS_SHIP_SELECT: nextPlayersTurn(); break;
    default: break;
  }
  handOverScreen(nextGameState, menuCursor);
}

bool shipSelectFadeOutDone() {
  // A run starts beneath the transition's cover and so has its own fade length; the other exits
  // use the ordinary one.
  return screenFadeOutDone(nextGameState == GS_STAGE_INTRO ? kFadeOutCoveredEnd : kFadeOutEnd);
}

// Drawing.

constexpr TextColour kInertColour = {128, 128, 128};
constexpr TextColour kSpecialsColour = {0, 255, 255};
constexpr float kFrameShare = 0.9f;  // the inner square, and where the corners are cut
constexpr float kFramePerUnit = 0.105f;

struct StatColumn {
  const char* label;
  float labelU;
  float valueU;
};
constexpr StatColumn kStatColumns[5] = {
    {"Speed", -0.285f, -0.27f}, {"Armor", -0.16f, -0.145f}, {"Power", -0.035f, -0.022f},
    {"Refire", 0.09f, 0.1f},    {"Charge", 0.21f, 0.225f},
};
constexpr float kStatLabelV = 0.11f;
constexpr float kStatValueV = 0.04f;
constexpr float kSpecialV[3] = {0.75f, 0.72f, 0.69f};

constexpr float kBarLeft = -0.3f;
constexpr float kBarBottom = -0.3f;
constexpr float kBarSpacing = 0.1375f;
constexpr float kBarColumn = 0.025f;  // three vertex columns: 0, 0.025, 0.05
// 0.02 per point, so a value of 9 stands 0.18 high. The bar colours are chosen from the same
// height.
constexpr float kBarHeightPerValue = 0.1f * 0.2f;

// The picture behind the ship is darkened in a square with cut corners, then
// framed by a panel whose blue is added on top.
void drawShipBackdrop(const ScreenView& view) {
  const float s = kFramePerUnit * view.timer;
  // The factor that darkens the picture. During the fade-out a panel of 0.25 gives 0.5, half
  // brightness, and a panel of 0 gives 1, which leaves the picture as it is.
  const float g = view.phase == SP_FADE_OUT ? 1.0f - 2.0f * view.panel : 1.5f * view.panel;
  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_DEPTH_TEST);
  // This blend multiplies what is already on the screen by the colour drawn, so 0 is black and 1
  // changes nothing.
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  glColor4f(g, g, g, 1.0f);
  drawRectFrame(kFrameShare * s, s, s, kFrameShare * s);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  drawPanel(-1.0f, s, s, kFrameShare * s, kFrameShare * s, view.panel);
  glEnable(GL_DEPTH_TEST);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_TEXTURE_2D);
}

// Draws a strip of three columns with half-bright edges and a full-bright middle, which makes the
// bar look rounded. It needs the colour array that drawStatBars enables. Value 5 at index 2 starts
// at x -0.025 and rises from -0.3 to -0.2.
void drawStatBar(int index, int32_t value, int32_t alpha) {
  const float x = kBarLeft + kBarSpacing * static_cast<float>(index);
  const float y0 = kBarBottom;
  const float y1 = kBarBottom + static_cast<float>(value) * kBarHeightPerValue;
  const GLfloat positions[6 * 3] = {x, y0, 0.0f, x, y1, 0.0f, x + kBarColumn, y0, 0.0f, x + kBarColumn, y1, 0.0f,
                                    x + 2.0f * kBarColumn, y0, 0.0f, x + 2.0f * kBarColumn, y1, 0.0f};
  const BarColour full = statBarColour(value);
  const GLubyte a = static_cast<GLubyte>(alpha);
  const GLubyte hr = static_cast<GLubyte>(full.r / 2), hg = static_cast<GLubyte>(full.g / 2);
  const GLubyte colours[6 * 4] = {hr, hg, 0, a, hr, hg, 0, a, full.r, full.g, 0, a,
                                  full.r, full.g, 0, a, hr, hg, 0, a, hr, hg, 0, a};
  glVertexPointer(3, GL_FLOAT, 0, positions);
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
  // OpenGL keeps only pointers to the local arrays, so they have to be drawn before this method
  // returns.
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 6);
}

void drawStatBars(const ShipClassInfo& info, int32_t alpha) {
  const int32_t values[5] = {info.speed, info.armor, info.power, info.refire, info.charge};
  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_DEPTH_TEST);
  // At full alpha the bars are drawn without blending, so nothing behind shows through. Blending
  // is switched on again afterwards in either case.
  if (alpha < 255) glEnable(GL_BLEND);
  else glDisable(GL_BLEND);
  glEnableClientState(GL_COLOR_ARRAY);
  for (int i = 0; i < 5; ++i) drawStatBar(i, values[i], alpha);
  glDisableClientState(GL_COLOR_ARRAY);
  glEnable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_TEXTURE_2D);
}

void drawShipTexts(const ShipSelectView& view, const ShipClassInfo& info) {
  const int32_t alpha = view.screen.alpha;
  setTextColour(kHeadingColour, alpha);
  printMenuCentred(normalFont, 0.95f, "Select Your Star Fighter");
  setTextColour(kItemColour, alpha);
  printMenuCentred(normalFont, 0.875f, info.name);
  setTextColour(kInertColour, alpha);
  printMenuLine(normalFont, -0.26f, 0.875f, "<");
  printMenuLine(normalFont, 0.25f, 0.875f, ">");
  if (playerCount == 2) {
    setTextColour(kHeadingColour, alpha);
    printMenuLine(largeFont, -0.325f, 0.75f, "Player");
    // Players count from 0 inside the game and from 1 on the screen.
    printText(largeFont, toScreenX(-0.225f), toScreenY(0.65f), "%1i", static_cast<int>(view.player + 1));
  }
  setTextColour(kSpecialsColour, alpha);
  printMenuLine(normalFont, 0.07f, 0.8f, "Special Attacks:");
  setTextColour(kItemColour, alpha);
  for (int i = 0; i < 3; ++i) printMenuLine(smallFont, 0.15f, kSpecialV[i], info.specials[i]);
  const int32_t values[5] = {info.speed, info.armor, info.power, info.refire, info.charge};
  for (int i = 0; i < 5; ++i) {
    printMenuLine(smallFont, kStatColumns[i].labelU, kStatLabelV, kStatColumns[i].label);
    printText(largeFont, toScreenX(kStatColumns[i].valueU), toScreenY(kStatValueV), "%1i",
              static_cast<int>(values[i]));
  }
}

}  // namespace

void getShipClassInfo(int32_t shipClass, ShipClassInfo& info) {
  info = shipClass >= 0 && shipClass < kShipClassCount ? kShipClasses[shipClass] : kUnknownClass;
}

// The limits lie midway between the heights of whole values, so rounding cannot shift a colour: 1
// and 2 are red, 3 and 4 orange, 5 yellow, 6 and 7 yellow-green, 8 and 9 green.
BarColour statBarColour(int32_t value) {
  const float h = static_cast<float>(value) * kBarHeightPerValue;
  if (h < 0.05f) return {254, 0};
  if (h < 0.09f) return {254, 128};
  if (h < 0.11f) return {254, 254};
  if (h < 0.15f) return {164, 254};
  return {0, 254};
}

ShipSelectView stepShipSelectScreen() {
  lightPos[0] = lightPos[1] = lightPos[2] = 0.0f;
  PlayerObj& ship = playerMng.players[shipSelectPlayer];
  stepScreenFade();
  moveChoosingShip(ship);
  updateScreenAlpha();
  // Taken before input and hand-over, because nextPlayersTurn may change shipSelectPlayer within
  // this same frame.
  const ShipSelectView view = {captureScreenView(), shipSelectPlayer, ship.shipClass};
  if (screenPhase == SP_ACTIVE) readShipSelectInput();
  if (shipSelectFadeOutDone()) handOverShipSelect();
  return view;
}

void drawShipSelectScreen(const ShipSelectView& view) {
  ShipClassInfo info;
  getShipClassInfo(view.shipClass, info);
  beginScreen();
  drawShipBackdrop(view.screen);
  beginScreenTexts();
  drawShipTexts(view, info);
  drawStatBars(info, view.screen.alpha);
  endScreenTexts();
  endScreen();
}

void runShipSelectScreen() { drawShipSelectScreen(stepShipSelectScreen()); }
