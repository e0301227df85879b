/*
 * Shows the panel after a cleared stage, waits for a player to accept, then runs the exit and
 * leads on to the credits. Accepting only switches screenPhase to the fade-out; once screenTimer
 * reaches kExitStart, flyOffTimer takes over and drives the shake, the white cover and the final
 * switch. The drawing works from a snapshot taken before the input and the exit change that state.
 */
#include "frontend/stage_clear.h"

#include <epoxy/gl.h>

#include "audio/sound.h"
#include "core/game_state.h"
#include "frontend/transition.h"
#include "net/state.h"
#include "platform/input.h"
#include "render/environment.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "world/game_setup.h"
#include "world/players.h"
#include "world/shake.h"

uint8_t demoEnded = 0;

namespace {

constexpr PanelShape kClearPanel = {0.1f, 0.065f, 0.045f, 0.85f};
constexpr TextColour kYellow = {255, 255, 0};
constexpr int32_t kFinalLevel = 8;
// The exit's slow start, then its growth per unit.
constexpr float kExitCreep = 0.012f;
constexpr float kExitGrowth = 0.04f;
// The white cover starts late enough that the switch happens just as it closes.
constexpr float kCoverStart = 51.0f;
constexpr float kCoverTime = 15.0f;
constexpr float kShakeFrom = 2.0f;
constexpr float kShakeTo = 2.5f;
// The demo's continuation after the first clear screen.
constexpr int32_t kDemoEndLevel = 2;

bool hasLink() { return netMode != NM_OFF; }

// Fire from either local player, the remote player, or the peer's own accept
// (its phase above this side's stage number). The peer's conditions count
// only with a link, so a phase left over from an earlier network game cannot
// accept a local one.
bool acceptPressed() {
  if (keyDown[VK_RETURN] || keyDown[keyBindings[KA_FIRE1]] || playerControls[0].fire1) return true;
  // Without a link the second pad counts only in a game for two, so an idle pad cannot accept for
  // a single player.
  if (!hasLink()) return playerControls[1].fire1 && playerCount == 2;
  if (playerControls[2].fire1 && netPhase == NP_STARTED) return true;
  return netPhase > stageNumber;
}

void stepExit() {
  if (flyOffTimer >= kShakeFrom && flyOffTimer < kShakeTo) shakeTimer = 1.0f;
  // The slow start adds a fixed amount because growth by a factor would never leave 0. It takes
  // about 83 time units to reach 1, then 4% per unit needs about 100 more to reach the cover's
  // start at 51.
  if (flyOffTimer < 1.0f)
    flyOffTimer += kExitCreep * screenDelta;
  else
    flyOffTimer *= 1.0f + kExitGrowth * screenDelta;
  // The second test lets the cover start once; later frames find it already running.
  if (flyOffTimer > kCoverStart && transitionOut == 0) {
    transitionOutKind = TOK_FADE;
    transitionOutTime = kCoverTime;
    transitionOut = 1;
    transitionIn = 1;
  }
}

void finishExit() {
  level += 1;
  gameState = GS_STAGE_INTRO;
  flyOffTimer = 0.0f;
  screenTimer = 0.0f;
  screenPhase = SP_FADE_IN;
  // The terrain is rebuilt while level still holds the incremented number; the demo's level is set
  // only afterwards.
  rebuildTerrain();
  for (int i = 0; i < 2; ++i) playerMng.players[i].meshesDirty = 1;
  // This edition ends the run here: the credits, then the game-over screen.
  level = kDemoEndLevel;
  gameState = GS_CREDITS;
  demoEnded = 1;
}

}  // namespace

// The result is a format string with one integer, so it must be printed together with the stage
// number.
const char* stageClearHeading() { return gameMode == GM_MISSION ? "Area %1i Clear!" : "Wave %1i Clear!"; }

// Writes the lines from the top of the array and returns their count, which is at least 1. The
// longest case has 6: Classic with modeVariant 1, level 8 and a difficulty other than training.
// kMaxClearLines must not be smaller than that.
int stageClearLines(ClearLine lines[kMaxClearLines]) {
  int n = 0;
  if (gameMode != GM_CLASSIC) {
    lines[n++] = {0.55f, kItemColour, "Demo Complete!"};
  } else if (modeVariant == 1) {
    if (level < kFinalLevel || difficulty != DIFF_TRAINING) {
      lines[n++] = {0.55f, kItemColour, "Proceed to the"};
      lines[n++] = {0.5f, kItemColour, "next area"};
    }
  } else {
    if (level < 5) lines[n++] = {0.6f, kYellow, "You can now use the"};
    if (level == 2) {
      lines[n++] = {0.55f, kYellow, "Wide Beam"};
      lines[n++] = {0.45f, kItemColour, "Press Fire2 to use"};
    } else if (level == 4) {
      lines[n++] = {0.55f, kYellow, "Omega Cannon!"};
      lines[n++] = {0.45f, kItemColour, "Press Fire3 to use"};
    } else if (level == 6) {
      lines[n++] = {0.55f, kItemColour, "Now prepare for the"};
      lines[n++] = {0.5f, kItemColour, "final onslaught!"};
    }
  }
  if (level == kFinalLevel) {
    // Mission gets the congratulations even on the training difficulty.
    if (difficulty == DIFF_TRAINING && gameMode != GM_MISSION) {
      lines[n++] = {0.525f, kItemColour, "You have mastered"};
      lines[n++] = {0.475f, kItemColour, "Training Mode!"};
    } else {
      lines[n++] = {0.6f, kItemColour, "Congratulations!!"};
      lines[n++] = {0.5f, kItemColour, "You saved the universe"};
      lines[n++] = {0.45f, kItemColour, "from the alien scourge!"};
    }
  }
  lines[n++] = {0.35f, kYellow, "-Press Fire-"};
  return n;
}

ScreenView stepStageClearScreen() {
  stepScreenFade();
  // Tells the peer that this side has accepted: its phase becomes 4 on stage 3, which the peer's
  // acceptPressed finds above its own stage number. It is repeated until the exit moves
  // flyOffTimer off 0.
  if (screenPhase == SP_FADE_OUT && flyOffTimer == 0.0f) setNetPhase(stageNumber + 1);
  if (screenTimer < kExitStart) updateScreenAlpha();
  // Must come before finishExit, which sets screenTimer back to 0; a later snapshot would make the
  // panel appear again for one frame.
  const ScreenView view = captureScreenView();
  if (screenPhase == SP_ACTIVE && acceptPressed()) {
    requestSound(SND_SFX3_BLAST_OFF);
    flyOffTimer = 0.0f;
    screenPhase = SP_FADE_OUT;
  }
  // The exit waits for kExitStart even when fire was pressed early, so the panel is gone before
  // the ships leave.
  if (screenTimer >= kExitStart && screenPhase == SP_FADE_OUT && flyOffTimer < kExitEnd) stepExit();
  if (flyOffTimer >= kExitEnd) finishExit();
  return view;
}

void drawStageClearScreen(const ScreenView& view) {
  beginScreen();
  if (view.timer < kExitStart) {
    drawScreenPanel(kClearPanel, view);
    beginScreenTexts();
    setTextColour(kHeadingColour, view.alpha);
    printText(normalFont, kCentred, toScreenY(0.675f), stageClearHeading(), stageNumber);
    ClearLine lines[kMaxClearLines];
    const int count = stageClearLines(lines);
    for (int i = 0; i < count; ++i) {
      setTextColour(lines[i].colour, view.alpha);
      printMenuCentred(normalFont, lines[i].v, lines[i].text);
    }
    endScreenTexts();
  }
  endScreen();
  glDisable(GL_BLEND);
}

void runStageClearScreen() { drawStageClearScreen(stepStageClearScreen()); }
