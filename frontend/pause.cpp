/*
 * Runs the pause menu and the question between waves, which share one timer, cursor and fade. A
 * pause request during play resets these and switches the state; from then on each frame steps the
 * fade, takes a view for drawing, and reads input once the fade-in is over. A row either starts
 * the fade-out, which ends in play again, or switches to another screen directly. With a network
 * link the phase is published while fading, and the peer's phase is watched in between.
 */
#include "frontend/pause.h"

#include <epoxy/gl.h>

#include "audio/sound.h"
#include "core/game_state.h"
#include "core/objects.h"
#include "frontend/transition.h"
#include "net/state.h"
#include "platform/input.h"
#include "render/fonts.h"
#include "world/cutscenes.h"
#include "world/enemy_manager.h"
#include "world/game_setup.h"
#include "world/level_script.h"
#include "world/powerups.h"

float pauseTimer = 0.0f;
int32_t continuePrompt = 0;
float quitArmTimer = 0.0f;

namespace {

// The lobby opens on this row when the peer led the way back; choosing the lobby here opens it on
// row 1.
constexpr int32_t kLobbyReturnRow = 2;

constexpr PanelShape kPausePanel = {0.0f, 1.0f / 11.0f, 1.0f / 21.0f, 0.8f};
constexpr float kPauseRowsU = -0.1f;
constexpr float kPauseMarkerU = -0.14f;
constexpr float kPauseRowV[kPauseMenuRows] = {0.5f, 0.45f, 0.4f};
constexpr float kPromptRowsU = -0.04f;
constexpr float kPromptMarkerU = -0.08f;
constexpr float kPromptRowV[kContinuePromptRows] = {0.475f, 0.425f};

bool hasLink() { return netMode != NM_OFF; }

void stepPauseFade() {
  stepFade(pauseTimer);
  // The last step can take the timer below 0, so it is tested with > 0 and <= 0, not for equality.
  if (quitArmTimer > 0.0f) quitArmTimer -= screenDelta;
  if (screenPhase == SP_FADE_IN) {
    quitArmTimer = 0.0f;
    setNetPhase(NP_PAUSED);
  } else if (screenPhase == SP_FADE_OUT) {
    // Any phase but NP_PAUSED or NP_LOBBY makes a paused peer fade out too, so publishing the
    // stage number resumes the other side.
    setNetPhase(stageNumber);
  }
}

// Up and down for both local players, with wrap-around and the cursor sound.
void movePauseCursor(int rows) {
  if (menuActionFired(MA_UP, 2)) {
    menuCursor = menuCursor <= 1 ? rows : menuCursor - 1;
    requestSound(SND_MENU_BLIP2);
  }
  if (menuActionFired(MA_DOWN, 2)) {
    menuCursor = menuCursor >= rows ? 1 : menuCursor + 1;
    requestSound(SND_MENU_BLIP2);
  }
}

// The next screen fades in over the uncovering half of the transition.
void enterScreen(int32_t state, int32_t cursor) {
  gameState = state;
  transitionIn = 1;
  screenTimer = 0.0f;
  screenPhase = SP_FADE_IN;
  menuCursor = cursor;
}

}  // namespace

// The network thread is stopped last, and only when there is a link.
void leaveRunForTitle() {
  enterScreen(GS_TITLE, 1);
  closeLevelScript();
  levelCutsceneRequest = CR_STOP_RESET;
  requestSound(SND_MUSIC_MENU_THEME);
  if (hasLink()) stopNetworkThread();
}

namespace {

// Unlike enterScreen, this leaves transitionIn alone.
void endRunAtPrompt() {
  gameState = GS_GAME_OVER;
  setNetPhase(NP_GAME_OVER);
  menuCursor = 1;
  requestSound(SND_MUSIC_GAME_OVER_THEME);
  screenTimer = 0.0f;
  screenPhase = SP_FADE_IN;
}

// The second press must come before kQuitArmLength (120) has run down by screenDelta; after that a
// press only arms the row again. The same row is "No" on the prompt, which ends in game over, and
// the way to the title in the menu.
void chooseQuittingRow() {
  if (quitArmTimer <= 0.0f) {
    quitArmTimer = kQuitArmLength;  // the first press only arms it
    return;
  }
  if (continuePrompt)
    endRunAtPrompt();
  else
    leaveRunForTitle();
}

// Without a link this row asks before quitting. With one it returns to the lobby, so the net phase
// is reset and the enemies and power-ups of the run are cleared first.
void chooseThirdRow() {
  if (!hasLink()) {
    nextGameState = GS_PAUSED;  // "No" comes back here
    enterScreen(GS_QUIT_CONFIRM, 1);
    return;
  }
  resetNetPhase();
  clearEnemyLists(enemyMng);
  clearObjList(powerUps, powerUps);
  enterScreen(GS_NET_LOBBY, 1);
}

// The prompt has two rows, so row 3 counts only in the pause menu.
void choosePauseRow() {
  if (menuCursor == 1)
    screenPhase = SP_FADE_OUT;
  else if (menuCursor == 2)
    chooseQuittingRow();
  else if (menuCursor == 3 && !continuePrompt)
    chooseThirdRow();
}

bool pauseInputDown() {
  return keyDown[keyBindings[KA_PAUSE]] || keyDown[VK_ESCAPE] || playerControls[0].pause || playerControls[1].pause;
}

void clearPauseKeys() {
  keyDown[keyBindings[KA_PAUSE]] = 0;
  keyDown[VK_ESCAPE] = 0;
}

// Select goes first, so a pause key in the same frame cannot override the chosen row. The pause
// key also closes the prompt, just as "Yes" does.
void readPauseInput() {
  movePauseCursor(continuePrompt ? kContinuePromptRows : kPauseMenuRows);
  if (menuActionFired(MA_SELECT, 2)) {
    requestSound(SND_MENU_BLIP);
    choosePauseRow();
  } else if (pauseInputDown()) {
    clearPauseKeys();
    screenPhase = SP_FADE_OUT;
  }
}

// The peer went back to the lobby, or resumed.
void watchPeer() {
  // The peer's return to the lobby ends the run here as well: the object lists and the squad
  // counters are emptied before the lobby opens.
  if (netPhase == NP_LOBBY) {
    clearObjList(enemyMng.enemies, enemyMng.enemies);
    clearObjList(enemyMng.bullets, enemyMng.bullets);
    clearObjList(powerUps, powerUps);
    enemyMng.squadKind = 0;
    enemyMng.squadCount = 0;
    enterScreen(GS_NET_LOBBY, kLobbyReturnRow);
    levelCutsceneRequest = CR_STOP_RESET;
    requestSound(SND_MUSIC_MENU_THEME);
  } else if (netPhase != NP_PAUSED) {
    screenPhase = SP_FADE_OUT;
  }
}

}  // namespace

// Without a link the second player's pause counts only in a two-player game. With one,
// playerControls[2] and a peer already in NP_PAUSED count too.
void checkPauseRequest() {
  bool requested = keyDown[keyBindings[KA_PAUSE]] || keyDown[VK_ESCAPE] || playerControls[0].pause;
  if (!hasLink())
    requested = requested || (playerControls[1].pause && playerCount == 2);
  else
    requested = requested || playerControls[2].pause || netPhase == NP_PAUSED;
  if (!requested) return;
  // Left set, the same key press would be read as a resume once the menu is active.
  clearPauseKeys();
  pauseTimer = 0.0f;
  menuCursor = 1;
  continuePrompt = 0;
  gameState = GS_PAUSED;
}

// Only the cursor, the prompt flag and the timer are set; gameState and screenPhase stay as they
// are.
void openContinuePrompt() {
  menuCursor = 1;
  continuePrompt = 1;
  pauseTimer = 0.0f;
}

// The view is taken after the fade step but before the input, so a cursor move shows in the next
// frame.
PauseView stepPauseScreen() {
  stepPauseFade();
  updateAlpha(pauseTimer);
  const PauseView view = {{pauseTimer, panelFade, screenAlpha, menuCursor, screenPhase},
                          continuePrompt,
                          quitArmTimer > 0.0f,
                          hasLink()};
  if (screenPhase == SP_ACTIVE) {
    readPauseInput();
    if (hasLink()) watchPeer();
  }
  // The input above may already have switched to another screen; the gameState test keeps that
  // screen from being turned into play.
  if (gameState == GS_PAUSED && screenPhase == SP_FADE_OUT && pauseTimer >= kPauseResumeTime) {
    gameState = GS_PLAYING;
    // checkPauseRequest does not set the phase, so it is left at fade-in here for the next pause.
    screenPhase = SP_FADE_IN;
  }
  return view;
}

void drawPauseScreen(const PauseView& view) {
  beginScreen(-8.0f);
  drawScreenPanel(kPausePanel, view.screen);
  beginScreenTexts();
  const int32_t alpha = view.screen.alpha;
  if (!view.prompt) {
    setTextColour(kHeadingColour, alpha);
    printMenuCentred(normalFont, 0.575f, "Paused");
    setTextColour(kItemColour, alpha);
    printMenuLine(normalFont, kPauseRowsU, kPauseRowV[0], "Resume Game");
    printMenuLine(normalFont, kPauseRowsU, kPauseRowV[1], view.link ? "Disconnect" : "Return to Title");
    printMenuLine(normalFont, kPauseRowsU, kPauseRowV[2], view.link ? "Return to Lobby" : "Quit Game");
    // The range test guards the index into the row table; a cursor outside it draws no marker.
    if (view.screen.cursor >= 1 && view.screen.cursor <= kPauseMenuRows)
      printMenuLine(normalFont, kPauseMarkerU, kPauseRowV[view.screen.cursor - 1], kCursorMarker);
  } else {
    setTextColour(kHeadingColour, alpha);
    printMenuCentred(normalFont, 0.575f, "Continue to next wave?");
    setTextColour(kItemColour, alpha);
    printMenuLine(normalFont, kPromptRowsU, kPromptRowV[0], "Yes");
    printMenuLine(normalFont, kPromptRowsU, kPromptRowV[1], "No");
    if (view.screen.cursor >= 1 && view.screen.cursor <= kContinuePromptRows)
      printMenuLine(normalFont, kPromptMarkerU, kPromptRowV[view.screen.cursor - 1], kCursorMarker);
  }
  if (view.quitArmed) {
    // Drawn at full alpha, whatever the fade, beside the second row of either menu.
    setTextColour(kHeadingColour, 255);
    if (view.prompt)
      printMenuLine(smallFont, 0.03f, 0.43f, "Press again to quit");
    else
      printMenuLine(smallFont, 0.2f, 0.455f, "Press again to quit");
  }
  endScreenTexts();
  glDisable(GL_BLEND);
  endScreen();
}

void runPauseScreen() { drawPauseScreen(stepPauseScreen()); }
