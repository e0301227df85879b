/*
 * Draws the in-game display over the scene: score, lives, weapon and status texts, the meters with
 * their frames, two banners and the frame-rate line. The texts that flash are kept in hudItems,
 * where each item points at a live number in a player object: layoutHudItems binds them for the
 * current mode, animateHudItems notices changes, and drawHudItem prints them. Meters go in two
 * steps, small functions turning game values into bar geometry and colour, and the drawing code
 * sending that to OpenGL. Several draw calls also advance timers and pulses by hudDelta or
 * frameDelta, so each should run once a frame. A layout has to be made again whenever the mode,
 * variant or player count changes, since the drawing code picks its lines by the same values.
 */
#include "frontend/hud.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/sound.h"
#include "core/game_state.h"
#include "platform/frame_clock.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "render/textures.h"
#include "world/boss.h"
#include "world/enemy_manager.h"
#include "world/game_setup.h"
#include "world/players.h"
#include "world/stages.h"

// Indexed by an HI_ slot plus the player number (0 or 1), so player 2's item sits right after
// player 1's.
HudItem hudItems[kHudItemCount];

// The step by which this code moves its flash timers, pulses and shown health.
float hudDelta = 1.0f;
float unlockBannerTimer = 0.0f;
// Phase in radians of the orange to yellow pulse, read by both banners and restarted by each new
// double chain.
float bannerPulse = 0.0f;
float doubleChainTimer = 0.0f;
float poolMeterPulse = 0.0f;
// The health the shield meters show, which trails the real health; indexed by player.
float shownHealth[2] = {0.0f, 0.0f};
int32_t fpsShown = 0;
float fpsValue = 1.0f;
float fpsUpdateTimer = 0.0f;
float fpsSampleTimer = 0.0f;
int32_t fpsSampleIndex = 0;
// A ring of frameDelta samples; 0 marks a place not filled yet.
float fpsSamples[kFpsSampleCount] = {};

namespace {

constexpr int kStageQuota = 40;
// The chainHit value that starts the banner; stepDoubleChain sets it back to 1 once it is taken.
constexpr int32_t kDoubleChain = 2;
constexpr float kDoubleChainLength = 100.0f;
constexpr float kFullEnergy = 1000.0f;
constexpr float kFullShield = 100.0f;
constexpr float kLaserTime = 30.0f;
constexpr float kFpsUpdatePeriod = 3.0f;
// The frame-rate line's gap to the window's right edge, as a share of its height.
constexpr float kFpsEdgeMargin = 0.01f;
// Under the second player's weapon lines.
constexpr float kFpsLineV = 0.875f;

// Text colours in bytes, as the HUD prints them.
struct TextRgb {
  GLubyte r, g, b;
};
constexpr TextRgb kWhite = {255, 255, 255};
constexpr TextRgb kPlayer1 = {190, 255, 190};
constexpr TextRgb kPlayer2 = {190, 190, 255};
constexpr TextRgb kGrey = {128, 128, 128};
constexpr TextRgb kOrange = {255, 128, 0};
constexpr TextRgb kKillsBlue = {128, 128, 255};
constexpr TextRgb kYellow = {255, 255, 0};

// The five level items of a player, in the item order speed, armor, power, refire, charge.
constexpr int kLevelSlots[5] = {HI_SPEED, HI_ARMOR, HI_POWER, HI_REFIRE, HI_CHARGE};
// In the order of kLevelSlots, and each takes exactly one integer, the watched level.
const char* const kLevelFormats[5] = {"Speed: +%1i", "Armor: +%1i", "Power: +%1i", "Refire: +%1i", "Charge: +%1i"};
constexpr float kOnePlayerLevelV[5] = {0.07f, 0.10f, 0.13f, 0.16f, 0.19f};
// Each line is 0.05 higher than with one player, because the score then stands at 0.075 above the
// lives.
constexpr float kTwoPlayerLevelV[5] = {0.12f, 0.15f, 0.18f, 0.21f, 0.24f};
constexpr HudColour kItemWhite = {1.0f, 1.0f, 1.0f};
constexpr HudColour kItemPlayer1 = {0.75f, 1.0f, 0.75f};
constexpr HudColour kItemPlayer2 = {0.75f, 0.75f, 1.0f};

PlayerObj& ship(int player) { return playerMng.players[player]; }

bool isClassicB() { return gameMode == GM_CLASSIC && modeVariant == 1; }
bool isBlitz() { return gameMode == GM_ENHANCED && modeVariant == 1; }

// Here k follows the order of kLevelSlots. The pointer leads into the player object itself, so
// that object must stay where it is for as long as an item watches the field.
const int32_t* levelField(PlayerObj& s, int k) {
  switch (k) {
    case 0: return &s.speedLevel;
    case 1: return &s.armorLevel;
    case 2: return &s.powerLevel;
    case 3: return &s.refireLevel;
    default: return &s.chargeLevel;
  }
}

// Reads the watched number at once, so the pointer must already be valid. The format and font are
// kept by address and must outlive the item.
void setItem(int index, float x, float y, HudColour colour, const char* format, const int32_t* watched,
             const Font& font) {
  HudItem& item = hudItems[index];
  item.x = x;
  item.y = y;
  item.r = colour.r;
  item.g = colour.g;
  item.b = colour.b;
  item.format = format;
  item.watched = watched;
  // Starting from the present value keeps animateItem from seeing the new layout as a change and
  // flashing.
  item.shownValue = *watched;
  item.flashTimer = 0.0f;
  item.flashDirection = HF_NONE;
  item.font = &font;
}

void layoutLevelItems(int player, float u, const float* v, HudColour colour) {
  for (int k = 0; k < 5; ++k)
    setItem(kLevelSlots[k] + player, u, v[k], colour, kLevelFormats[k], levelField(ship(player), k), smallFont);
}

// Resets the whole table, so slots the new mode does not use keep nothing from the last layout.
void clearItems() {
  for (HudItem& item : hudItems) item = HudItem();
}

// Compares the live number with the one last seen. Going from 3 lives to 2 starts an HF_FELL
// flash, and a further change during a flash restarts it with the new direction.
void animateItem(HudItem& item) {
  if (!item.watched) return;
  const int32_t value = *item.watched;
  if (value != item.shownValue) {
    item.flashDirection = value > item.shownValue ? HF_ROSE : HF_FELL;
    item.shownValue = value;
    item.flashTimer = kHudFlashLength;
  }
  if (item.flashTimer > 0.0f) {
    item.flashTimer -= hudDelta;
    // The timer read as radians: about ten blinks a second.
    item.flashLevel = (std::sin(item.flashTimer) + 1.0f) * 0.5f;
  }
}

// --- Text drawing ---

void textColour(TextRgb c) { glColor4ub(c.r, c.g, c.b, 255); }

// The text goes through "%s", so a percent sign in it is not taken for a format.
void printAt(const Font& font, float u, float v, const char* text) {
  printText(font, toScreenX(u), toScreenY(v), "%s", text);
}

void printCentred(const Font& font, float v, const char* text) { printText(font, kCentred, toScreenY(v), "%s", text); }

// The score is rounded to a whole number, so 1234.6 shows as 1235. The negative case is kept apart
// because the format would print a minus sign, even for -0.4.
void printScore(float u, float v, float score) {
  if (score < 0.0f)
    printAt(normalFont, u, v, "Score:   0");
  else
    printText(normalFont, toScreenX(u), toScreenY(v), "Score:%4.0f", score);
}

// The lives item, or "Lives:  0" at its place once the lives are negative.
void printLives(int player, float u, float v) {
  // The fixed text uses the current colour while drawHudItem sets its own, so callers choose a
  // colour before this call and again after it.
  if (ship(player).lives < 0)
    printAt(normalFont, u, v, "Lives:  0");
  else
    drawHudItem(hudItems[HI_LIVES + player]);
}

void drawLevelItems(int player) {
  for (int slot : kLevelSlots) drawHudItem(hudItems[slot + player]);
}

// The two prompts start at different places for each player because their wording differs in
// width.
void drawLifePrompt(int player) {
  const LifePrompt prompt = lifePrompt(player);
  if (prompt == LP_NONE) return;
  textColour(player == 0 ? kPlayer1 : kPlayer2);
  if (prompt == LP_REQUEST) {
    const float u = player == 0 ? -0.3f : 0.17f;
    printAt(smallFont, u, 0.205f, "press Fire1 to");
    printAt(smallFont, u, 0.175f, "request a life");
  } else {
    printAt(smallFont, player == 0 ? -0.3f : 0.14f, 0.205f, "press Fire1+Fire2");
    printAt(smallFont, player == 0 ? -0.28f : 0.17f, 0.175f, "to give a life");
  }
}

void drawOnePlayerTexts() {
  textColour(kWhite);
  if (!isClassicB()) printLives(0, -0.45f, 0.025f);
  // Set again because the lives item may have left its flash colour behind.
  textColour(kWhite);
  printScore(0.28f, 0.025f, ship(0).score);
  if (gameMode == GM_CLASSIC) {
    if (modeVariant == 0)
      printText(normalFont, toScreenX(-0.45f), toScreenY(0.075f), "Ammo:%3i", ship(0).specialAmmo);
    printText(normalFont, toScreenX(0.3f), toScreenY(0.075f), "Chain:%3i", ship(0).chain);
    printCentred(normalFont, 0.025f, "Laser");
    // Classic has no health, charge or level lines; its one meter is the laser.
    return;
  }
  printCentred(normalFont, 0.025f, "Health");
  if (gameMode == GM_ENHANCED) printCentred(normalFont, 0.125f, "Charge");
  if (gameMode == GM_MISSION) drawLevelItems(0);
}

// Serves the modes other than Classic. The Health and Charge labels stand once in the middle,
// between the two players' meters.
void drawTwoPlayerTexts() {
  textColour(kWhite);
  printAt(normalFont, -0.05f, 0.025f, "Health");
  printAt(normalFont, -0.05f, 0.125f, "Charge");
  textColour(kPlayer1);
  printLives(0, -0.45f, 0.025f);
  textColour(kPlayer1);
  printScore(-0.45f, 0.075f, ship(0).score);
  printAt(normalFont, -0.26f, 0.125f, "P1");
  textColour(kPlayer2);
  printLives(1, 0.25f, 0.025f);
  textColour(kPlayer2);
  printScore(0.25f, 0.075f, ship(1).score);
  printAt(normalFont, 0.24f, 0.125f, "P2");
  drawLifePrompt(0);
  drawLifePrompt(1);
  textColour(kWhite);
  if (gameMode == GM_MISSION) {
    drawLevelItems(0);
    drawLevelItems(1);
  }
}

// The players share one count here: with variant 0 the lives line shows player 1's number, and
// otherwise a single score line shows player 1's score.
void drawTwoPlayerClassicTexts() {
  if (modeVariant == 0) {
    textColour(kWhite);
    printLives(0, -0.07f, 0.025f);
    textColour(kPlayer1);
    printAt(normalFont, -0.26f, 0.175f, "P1");
    printText(normalFont, toScreenX(-0.45f), toScreenY(0.125f), "Ammo:%3i", ship(0).specialAmmo);
    printScore(-0.45f, 0.025f, ship(0).score);
    textColour(kPlayer2);
    printAt(normalFont, 0.24f, 0.175f, "P2");
    printText(normalFont, toScreenX(0.28f), toScreenY(0.125f), "Ammo:%3i", ship(1).specialAmmo);
    printScore(0.28f, 0.025f, ship(1).score);
  } else {
    textColour(kWhite);
    printScore(-0.08f, 0.025f, ship(0).score);
    textColour(kPlayer1);
    printAt(normalFont, -0.26f, 0.125f, "P1");
    textColour(kPlayer2);
    printAt(normalFont, 0.24f, 0.125f, "P2");
  }
  textColour(kPlayer1);
  printText(normalFont, toScreenX(-0.45f), toScreenY(0.075f), "Chain:%3i", ship(0).chain);
  textColour(kPlayer2);
  printText(normalFont, toScreenX(0.28f), toScreenY(0.075f), "Chain:%3i", ship(1).chain);
}

void drawStatusLine() {
  // During a boss fight this label takes the place of both the stage number and the kills left.
  if (bossFighting()) {
    textColour(kWhite);
    printCentred(normalFont, 0.875f, "Boss");
    return;
  }
  if (gameState == GS_STAGE_INTRO) return;  // the stage banner shows the number
  textColour(kOrange);
  printText(normalFont, kCentred, toScreenY(0.95f), gameMode == GM_MISSION ? "Area %1i" : "Wave %1i", stageNumber);
  if (gameMode == GM_CLASSIC || gameMode == GM_ENHANCED) {
    textColour(kKillsBlue);
    printText(smallFont, kCentred, toScreenY(0.9125f), "Kills Left: %1i", killsLeft());
  }
}

void drawDoubleChainBanner() {
  // This call also runs the banner's timer, so drawing the texts twice in a frame would shorten
  // the banner.
  if (!stepDoubleChain()) return;
  glColor4f(1.0f, 0.75f + 0.25f * std::sin(bannerPulse), 0.0f, 1.0f);
  printCentred(normalFont, 0.125f, "Double Chain!");
}

// --- Meter drawing ---

void drawBar(const MeterBar& bar) {
  if (!bar.shown) return;
  const HudColour c = bar.colour;
  const HudColour o = {c.r * 0.75f, c.g * 0.75f, c.b * 0.75f};
  // Three rows of two corners form one strip of four triangles. The middle row has the full colour
  // and the outer rows three quarters of it, which shades the bar like a tube.
  const GLfloat vertices[6][3] = {{bar.left, bar.top, 0.0f},    {bar.right, bar.top, 0.0f},
                                  {bar.left, bar.middle, 0.0f}, {bar.right, bar.middle, 0.0f},
                                  {bar.left, bar.bottom, 0.0f}, {bar.right, bar.bottom, 0.0f}};
  const GLfloat colours[6][4] = {{o.r, o.g, o.b, 1.0f}, {o.r, o.g, o.b, 1.0f}, {c.r, c.g, c.b, 1.0f},
                                 {c.r, c.g, c.b, 1.0f}, {o.r, o.g, o.b, 1.0f}, {o.r, o.g, o.b, 1.0f}};
  // OpenGL keeps only the addresses of these local arrays, which are gone after the return, so
  // every draw has to set its own pointers first.
  glVertexPointer(3, GL_FLOAT, 0, vertices);
  glColorPointer(4, GL_FLOAT, 0, colours);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 6);
}

// From right to left; the middle column carries the full colour, the outer two the darker one.
constexpr float kPoolColumns[3] = {-8.825f, -9.125f, -9.425f};

void drawPoolBar(const PoolBar& bar, float shift) {
  if (!bar.shown) return;
  const HudColour c = bar.colour;
  const HudColour o = {c.r * 0.75f, c.g * 0.75f, c.b * 0.75f};
  GLfloat vertices[6][3];
  GLfloat colours[6][4];
  for (int column = 0; column < 3; ++column) {
    const HudColour k = column == 1 ? c : o;
    for (int end = 0; end < 2; ++end) {
      // Bottom and top alternate within a column, as the strip needs: the top of column 1 is
      // corner 1 * 2 + 1 = 3.
      const int v = column * 2 + end;
      vertices[v][0] = kPoolColumns[column] + shift;
      vertices[v][1] = end == 0 ? bar.bottom : bar.top;
      vertices[v][2] = 0.0f;
      colours[v][0] = k.r, colours[v][1] = k.g, colours[v][2] = k.b, colours[v][3] = 1.0f;
    }
  }
  glVertexPointer(3, GL_FLOAT, 0, vertices);
  glColorPointer(4, GL_FLOAT, 0, colours);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 6);
}

// A textured frame quad; the texture is mirrored as the meter images expect.
void drawFrameQuad(float left, float right, float bottom, float top) {
  const GLfloat vertices[4][3] = {{left, bottom, 0.0f}, {left, top, 0.0f}, {right, bottom, 0.0f}, {right, top, 0.0f}};
  const GLfloat coords[4][2] = {{1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}};
  glVertexPointer(3, GL_FLOAT, 0, vertices);
  glTexCoordPointer(2, GL_FLOAT, 0, coords);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// The state the frame quads are drawn in: textured, white, screen-blended over the bars.
void beginFrameQuads() {
  // With the colour array left on, the quads would read colours through a pointer to a bar's
  // arrays that no longer exist.
  glDisableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  // The result is the frame times (1 - bar) plus the bar: black in the image leaves the bar as it
  // is, and 0.5 over 0.5 gives 0.75.
  glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE);
  // Drawing with a colour array leaves the current colour undefined, so white has to be set here.
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// Each player's bars and frame sit 2 units left or right with two players.
float playerShift(int player) {
  if (playerCount < 2) return 0.0f;
  return player == 0 ? -2.0f : 2.0f;
}

void drawShiftedBar(const MeterBar& bar, float shift) {
  glPushMatrix();
  glTranslatef(shift, 0.0f, 0.0f);
  drawBar(bar);
  glPopMatrix();
}

void drawPlayerBars() {
  for (int p = 0; p < playerCount; ++p) {
    PlayerObj& s = ship(p);
    if (gameMode == GM_CLASSIC) {
      // Classic has this one bar per player; shield, charge and energy belong to the other modes.
      drawShiftedBar(laserBar(s), playerShift(p));
      continue;
    }
    if (poolMeterShown()) drawPoolBar(poolBar(s), poolBarShift(p));
    // The shown health moves on each draw, and has to be stepped before the bar is built from it.
    stepShownHealth(p, s.health);
    drawShiftedBar(shieldBar(shownHealth[p]), playerShift(p));
    drawShiftedBar(chargeBar(s), playerShift(p));
  }
}

// No file fills the pool meter's frame slot. With an empty texture the quad
// would come out plain white in the frames' blend and hide the energy bar, so
// an empty slot shows nothing.
bool poolFrameHasImage() {
  for (const TextureFile& file : textureFiles)
    if (file.slot == TEX_POOL_METER) return true;
  return false;
}

// Runs after drawPlayerBars, since the frames are blended over the bars already on the screen.
void drawMeterFrames() {
  beginFrameQuads();
  if (gameMode != GM_CLASSIC && poolMeterShown() && poolFrameHasImage()) {
    glBindTexture(GL_TEXTURE_2D, textures[TEX_POOL_METER]);
    for (int p = 0; p < playerCount; ++p) {
      const float shift = poolBarShift(p);
      // Encloses the energy bar, whose columns run from -9.425 to -8.825 and whose top at full
      // energy is 4.82.
      drawFrameQuad(-9.5f + shift, -8.75f + shift, -1.5f, 5.0f);
    }
  }
  glBindTexture(GL_TEXTURE_2D, textures[TEX_METERBOX]);
  for (int p = 0; p < playerCount; ++p) {
    const float shift = playerShift(p);
    drawFrameQuad(-0.5f + shift, 3.5f + shift, -0.5f, 0.5f);
  }
  glDisable(GL_BLEND);
}

void drawBossBar() {
  // This also guards the dereference below, as it is false when there is no boss.
  if (!bossFighting()) return;
  const BossObj& boss = *enemyMng.boss;
  // drawMeterFrames leaves texturing on and the colour array off; the plain coloured bar needs the
  // opposite.
  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  // Not undone here: it adds to the matrix drawHudMeters pushed, so anything drawn after this
  // before the pop would be moved too.
  glTranslatef(-3.8f, 14.0f, 0.0f);
  const float end = bossBarEnd(boss.health, boss.maxHealth);
  if (end > 0.0f) drawBar({true, -0.2f, end, 0.4f, 0.0f, -0.4f, {1.0f, 0.0f, 0.0f}});
  beginFrameQuads();
  glBindTexture(GL_TEXTURE_2D, textures[TEX_METERBOX]);
  drawFrameQuad(-1.7f, 12.3f, -0.5f, 0.5f);
  glDisable(GL_BLEND);
}

}  // namespace

// Empties the item table and switches the frame-rate line off. The items come back with
// layoutHudItems.
void initHudItems() {
  clearItems();
  unlockBannerTimer = 0.0f;
  bannerPulse = 0.0f;
  poolMeterPulse = 0.0f;
  fpsShown = 0;
  shownHealth[0] = shownHealth[1] = 0.0f;
}

// Binds the items for the current mode, variant and player count, so those must be set first.
void layoutHudItems() {
  shownHealth[0] = shownHealth[1] = 0.0f;  // the shield meters fill up from empty
  clearItems();
  if (playerCount < 2) {
    // Also set for Classic B, where animateHudItems and drawOnePlayerTexts pass it over.
    setItem(HI_LIVES, -0.45f, 0.025f, kItemWhite, "Lives:%3i", &ship(0).lives, normalFont);
    if (gameMode == GM_MISSION) layoutLevelItems(0, -0.45f, kOnePlayerLevelV, kItemWhite);
    return;
  }
  if (gameMode == GM_CLASSIC) {
    // Two-player Classic watches only player 1's lives, the shared count; with the other variant
    // no item is set at all.
    if (modeVariant == 0) setItem(HI_LIVES, -0.07f, 0.025f, kItemWhite, "Lives:%3i", &ship(0).lives, normalFont);
    return;
  }
  setItem(HI_LIVES, -0.45f, 0.025f, kItemPlayer1, "Lives:%3i", &ship(0).lives, normalFont);
  setItem(HI_LIVES + 1, 0.25f, 0.025f, kItemPlayer2, "Lives:%3i", &ship(1).lives, normalFont);
  if (gameMode == GM_MISSION) {
    layoutLevelItems(0, -0.45f, kTwoPlayerLevelV, kItemPlayer1);
    layoutLevelItems(1, 0.34f, kTwoPlayerLevelV, kItemPlayer2);
  }
}

void animateHudItems() {
  for (int p = 0; p < playerCount && p < 2; ++p) {
    // Player 2 has a lives item of their own only outside Classic, matching layoutHudItems.
    const bool livesWatched = p == 0 ? !isClassicB() : gameMode != GM_CLASSIC;
    if (livesWatched) animateItem(hudItems[HI_LIVES + p]);
    if (gameMode == GM_MISSION)
      for (int slot : kLevelSlots) animateItem(hudItems[slot + p]);
  }
}

// A rise blinks between green and white, a fall between red and white, as flashLevel goes from 0
// to 1. Once the timer has run out the item's own colour returns.
HudColour hudItemColour(const HudItem& item) {
  if (item.flashTimer > 0.0f) {
    if (item.flashDirection == HF_ROSE) return {item.flashLevel, 1.0f, item.flashLevel};
    if (item.flashDirection == HF_FELL) return {1.0f, item.flashLevel, item.flashLevel};
  }
  return {item.r, item.g, item.b};
}

void drawHudItem(const HudItem& item) {
  if (!item.watched || !item.font) return;
  const HudColour c = hudItemColour(item);
  glColor4f(c.r, c.g, c.b, 1.0f);
  // Prints the live number rather than shownValue, so the text is right even before the change has
  // been animated.
  printText(*item.font, toScreenX(item.x), toScreenY(item.y), item.format, *item.watched);
}

// Gives the name and the locked state for button 0, 1 or 2; other values count as 2. The names are
// string literals, so the caller has nothing to free. Outside Classic the line also changes with
// the ship class and while hyper mode is active.
WeaponLine weaponLine(const PlayerObj& s, int button) {
  const bool blitz = isBlitz();
  if (gameMode == GM_CLASSIC) {
    switch (button) {
      case 0: return {"Laser", false};
      case 1: return {"Wide Beam", modeVariant == 0 && level < 3};
      default: return {"Omega Cannon", level <= 4 && !isClassicB()};
    }
  }
  // The range tests below depend on the numeric order of the SC_ values, and the first match wins.
  const int c = s.shipClass;
  if (!s.hyperActive) {
    switch (button) {
      case 0: return {"Normal Bolt", false};
      case 1:
        if (level < 3 && !blitz) return {"Charge Bolt", false};
        return {c <= SC_A2 ? "QuickCharge Bolt" : "SuperCharge Bolt", false};
      default:
        if (level <= 4 && !blitz) return {"Hyper Mode", true};
        // Only energy of exactly 1000 unlocks the line; anything else leaves it grey.
        return {"Hyper Mode", s.hyperEnergy != kFullEnergy};
    }
  }
  switch (button) {
    case 0: return {"RapidFire Bolt", false};
    case 1: {
      const char* name = c <= SC_A3 ? "Power Bolt" : c == SC_B1 ? "Laser" : c <= SC_AB1 ? "Super Power Bolt" : "Wide Beam";
      return {name, false};
    }
    default: {
      // Hyper mode's Fire3 special comes from level 7 (or in Blitz).
      if (level <= 6 && !blitz) return {"Hyper Mode", true};
      const char* name = c <= SC_A2 ? "Laser" : c <= SC_B2 ? "Wide Beam" : "Omega Cannon";
      return {name, false};
    }
  }
}

MeterBar laserBar(const PlayerObj& s) {
  const float t = s.laserTimer;
  if (t > 0.0f && t < kLaserTime) {
    const HudColour colour = t <= 15.0f ? HudColour{0.8f + t * 0.1f / 15.0f, t * 0.8f / 15.0f, 0.0f}
                                         : HudColour{0.9f - (t - 15.0f) * 0.9f / 15.0f,
                                                     0.9f + (t - 15.0f) * 0.1f / 15.0f, 0.0f};
    return {true, -0.1f, 0.1f * t, 0.4f, 0.0f, -0.4f, colour};
  }
  return {true, -0.1f, 3.1f, 0.4f, 0.0f, -0.4f, {0.0f, 1.0f, 0.0f}};
}

// Moves the shown value by one hudDelta towards the real one. Within that distance it takes the
// real value, as it would otherwise swing around it: with a step of 1, 98.5 goes to 99.5 and then
// to 100.
void stepShownHealth(int player, float health) {
  float& shown = shownHealth[player];
  if (std::fabs(health - shown) <= hudDelta)
    shown = health;
  else
    shown += health > shown ? hudDelta : -hudDelta;
}

// Fills the lower half of the frame. A value of 66 gives a right edge of 2.0 in yellow, 33 gives
// 1.0 in red; exactly 50 is still red.
MeterBar shieldBar(float shown) {
  if (shown <= 0.0f) return {false, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}};
  if (shown >= kFullShield) return {true, -0.1f, 3.1f, 0.0f, -0.2f, -0.4f, {0.0f, 1.0f, 0.0f}};
  const HudColour colour = shown > 50.0f ? HudColour{0.9f, 0.9f, 0.0f} : HudColour{0.8f, 0.0f, 0.0f};
  return {true, -0.1f, shown / 33.0f, 0.0f, -0.2f, -0.4f, colour};
}

// Fills the upper half of the same frame and is hidden in hyper mode. The colour changes at 60 and
// 120, and 120 / 38.7 brings the right edge to about 3.1, where the full shield bar ends too.
MeterBar chargeBar(const PlayerObj& s) {
  if (s.charge <= 0.0f || s.hyperActive) return {false, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}};
  const HudColour colour = s.charge < 60.0f    ? HudColour{0.5f, 0.75f, 1.0f}
                           : s.charge < 120.0f ? HudColour{1.0f, 0.75f, 0.5f}
                                               : HudColour{1.0f, 0.5f, 0.0f};
  return {true, -0.1f, s.charge / 38.7f, 0.4f, 0.2f, 0.0f, colour};
}

// The height follows the energy: 500 puts the top at 1.75, 1000 at 4.82. Hyper mode is shown in
// gold, a part-filled pool in steady blue, and only a full one pulses.
PoolBar poolBar(const PlayerObj& s) {
  const float energy = s.hyperEnergy;
  if (energy == 0.0f) return {false, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}};
  HudColour colour = {0.0f, 0.5f - 0.125f * std::sin(poolMeterPulse), 1.0f};
  if (s.hyperActive)
    colour = {1.0f, 0.75f, 0.0f};
  else if (energy < kFullEnergy)
    colour = {0.0f, 0.5f, 1.0f};
  return {true, -1.32f, -1.32f + 0.006140017f * energy, colour};
}

float poolBarShift(int player) {
  // With the -1.5 offset of drawHudMeters, the middle columns come to x = -10.625 and 10.675, near
  // opposite edges of the screen.
  float shift = player == 0 ? 0.0f : 21.3f;
  // A window narrower than 4:3 (1280x1024) brings the screen edges inwards.
  if (windowNarrowerThanFourByThree()) shift += player == 0 ? 0.8f : -0.8f;
  return shift;
}

// The length is in proportion to the health, so half health gives 5.45. The test of maxHealth also
// prevents a division by zero.
float bossBarEnd(float health, float maxHealth) {
  if (health <= 0.0f || maxHealth <= 0.0f) return 0.0f;
  return 10.9f * health / maxHealth;
}

// Outside Blitz this is the level from which weaponLine no longer locks Hyper Mode outright.
bool poolMeterShown() { return level > 4 || isBlitz(); }

// Takes player 0 or 1, as the partner is 1 - player. If player 2 is out and has asked, player 1
// gets LP_GIVE while holding more than 0 lives, and player 2 sees no prompt.
LifePrompt lifePrompt(int player) {
  if (playerCount < 2) return LP_NONE;
  const PlayerObj& self = ship(player);
  const PlayerObj& partner = ship(1 - player);
  if (self.state == PS_OUT) return self.lifeRequest ? LP_NONE : LP_REQUEST;
  if (self.lives > 0 && partner.state == PS_OUT && partner.lifeRequest) return LP_GIVE;
  return LP_NONE;
}

bool bossFighting() { return enemyMng.boss && enemyMng.boss->state == BS_FIGHTING; }

// The target grows by 40 with each stage: at stage 3 with 50 kills, 120 - 50 leaves 70. Kills
// beyond the target show as 0.
int32_t killsLeft() { return std::max(0, kStageQuota * stageNumber - killCount); }

// Starts, runs and reports the banner; true means it is to be drawn. A new double chain from
// either player restarts the time rather than adding to it.
bool stepDoubleChain() {
  for (int p = 0; p < playerCount && p < 2; ++p) {
    PlayerObj& s = ship(p);
    if (s.chainHit != kDoubleChain) continue;
    // Uses up the event, so the sound and the restart happen once per double chain.
    s.chainHit = 1;
    bannerPulse = 0.0f;
    doubleChainTimer = kDoubleChainLength;
    requestSound(SND_PICKUP_STIMULUS_2);
  }
  if (doubleChainTimer <= 0.0f) return false;
  // While paused the banner stays on the screen but neither runs down nor pulses.
  if (gameState != GS_PAUSED) {
    doubleChainTimer -= hudDelta;
    bannerPulse += hudDelta;
  }
  return true;
}

// Writes the lines for a notice from the front of the array, which must have room for three, and
// returns how many. Entries past that count are left untouched.
int unlockBannerLines(int32_t notice, const char* lines[3]) {
  int n = 0;
  switch (notice) {
    case 7: lines[n++] = "-Classic B GameMode"; break;
    case 8:
      lines[n++] = "-Classic A veteran difficulty";
      lines[n++] = "-Classic A turbo mode";
      lines[n++] = "-Classic B GameMode";
      break;
    case 10:
      lines[n++] = "-Enhanced veteran difficulty";
      lines[n++] = "-Enhanced turbo mode";
      lines[n++] = "-Blitz GameMode";
      break;
    case 12:
      lines[n++] = "-Mission veteran difficulty";
      lines[n++] = "-Mission level select";
      break;
    default: break;  // 9 and 11 unlock nothing more than the heading says
  }
  return n;
}

void stepFpsCounter() {
  if (keyDown[VK_F1]) {
    // Clearing the flag keeps the next call from toggling the line again for the same press.
    keyDown[VK_F1] = 0;
    fpsShown = fpsShown ? 0 : 1;
  }
  // While the line is hidden the samples and timers stand still, so earlier samples count again
  // when it comes back.
  if (!fpsShown) return;
  fpsUpdateTimer -= frameDelta;
  if (fpsUpdateTimer <= 0.0f) {
    // Adding the period instead of setting it carries the overshoot into the next one.
    fpsUpdateTimer += kFpsUpdatePeriod;
    float sum = 0.0f;
    // Places not filled yet count as the current frame, so the first figure, shown before any
    // sample is stored, is already usable.
    for (float sample : fpsSamples) sum += sample == 0.0f ? frameDelta : sample;
    // A frameDelta of 1 stands for 60 frames a second, so an average of 0.5 gives 120.
    fpsValue = 60.0f / (sum / static_cast<float>(kFpsSampleCount));
  }
  fpsSampleTimer -= frameDelta;
  if (fpsSampleTimer <= 0.0f) {
    fpsSamples[fpsSampleIndex] = frameDelta;
    fpsSampleIndex = (fpsSampleIndex + 1) % kFpsSampleCount;
    fpsSampleTimer += 1.0f;
  }
}

void drawWeaponList(int player) {
  static const char* const kButtons[3] = {"Fire1 = ", "Fire2 = ", "Fire3 = "};
  static constexpr float kLineV[3] = {0.975f, 0.95f, 0.925f};
  const TextRgb normal = playerCount < 2 ? kWhite : player == 0 ? kPlayer1 : kPlayer2;
  const float u = player == 0 ? -0.5f : 0.19f;
  for (int button = 0; button < 3; ++button) {
    const WeaponLine line = weaponLine(ship(player), button);
    // Grey marks a weapon that cannot be used now, whichever player it belongs to.
    textColour(line.locked ? kGrey : normal);
    printText(smallFont, toScreenX(u), toScreenY(kLineV[button]), "%s%s", kButtons[button], line.name);
  }
}

void drawHudTexts() {
  glPushMatrix();
  // The texts are placed from a clean matrix one unit in front of the eye, so the scene's camera
  // does not move them.
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -1.0f);
  textColour(kWhite);
  for (int p = 0; p < playerCount && p < 2; ++p) drawWeaponList(p);
  if (playerCount < 2)
    drawOnePlayerTexts();
  else if (gameMode == GM_CLASSIC)
    drawTwoPlayerClassicTexts();
  else
    drawTwoPlayerTexts();
  drawStatusLine();
  drawDoubleChainBanner();
  glPopMatrix();
}

void drawHudMeters() {
  // The pulse of a full energy pool stops while the game is paused.
  if (gameState != GS_PAUSED) poolMeterPulse += 0.75f * hudDelta;
  glPushMatrix();
  glLoadIdentity();
  // Without the depth test the drawing order alone decides what is on top, which the bars and
  // their frames rely on.
  glDisable(GL_DEPTH_TEST);
  glTranslatef(-1.5f, -6.8f, -20.0f);
  glEnableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_TEXTURE_2D);
  // The order matters: the frames blend over the bars, and the boss bar comes last because it
  // moves the matrix.
  drawPlayerBars();
  drawMeterFrames();
  drawBossBar();
  // From here the state is set to texturing on, colour array off, additive blending and depth test
  // on, since the bars and frames changed all of these.
  glDisableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_TEXTURE_2D);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glPopMatrix();
  glEnable(GL_DEPTH_TEST);
}

// Shows the heading while unlockBannerTimer is above 0, with up to three lines for the current
// notice. The timer is only read here, not run down.
void drawUnlockBanner() {
  if (unlockBannerTimer <= 0.0f) return;
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -1.0f);
  glColor4f(1.0f, 0.75f + 0.25f * std::sin(bannerPulse), 0.0f, 1.0f);
  printAt(normalFont, -0.2f, 0.875f, "New Options Unlocked!");
  const char* lines[3] = {};
  static constexpr float kLineV[3] = {0.825f, 0.775f, 0.725f};
  const int count = unlockBannerLines(unlockNotice, lines);
  for (int i = 0; i < count; ++i) printAt(normalFont, -0.2f, kLineV[i], lines[i]);
  glPopMatrix();
}

FpsLine fpsLine() {
  FpsLine line{};
  std::snprintf(line.text, sizeof line.text, "FPS:%4.0f", fpsValue);
  // One hundredth of the height in whole pixels: 1080 gives 10.
  const float margin = std::floor(static_cast<float>(windowHeight) * kFpsEdgeMargin);
  // Placed by the measured width of the text, so its right end keeps the same gap however many
  // digits it has.
  line.x = std::floor(static_cast<float>(windowWidth) - firstLineWidth(normalFont, line.text) - margin);
  line.y = toScreenY(kFpsLineV);
  return line;
}

void drawFpsCounter() {
  // Called even while the line is hidden, because this is where F1 is read.
  stepFpsCounter();
  if (!fpsShown) return;
  const FpsLine line = fpsLine();
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -1.0f);
  textColour(kYellow);
  printText(normalFont, line.x, line.y, "%s", line.text);
  glPopMatrix();
}
