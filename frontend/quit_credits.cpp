#include "frontend/quit_credits.h"

#include "audio/sound.h"
#include "frontend/game_over.h"
#include "frontend/help.h"
#include "frontend/high_score_screen.h"
#include "frontend/stage_clear.h"
#include "frontend/transition.h"
#include "net/state.h"
#include "platform/dispatch.h"
#include "platform/input.h"

namespace {

// The pause menu and the game-over screen lie under the play picture: going
// back there waits for the white cover.
bool returnsUnderCover(int32_t state) { return state == GS_PAUSED || state == GS_GAME_OVER; }

int32_t quitReturnRow(int32_t state) {
  if (state == GS_TITLE) return kTitleQuitRow;
  if (returnsUnderCover(state)) return kPauseQuitRow;
  return 1;
}

void chooseQuitRow() {
  requestSound(SND_MENU_BLIP);
  if (menuCursor == 1) {
    screenPhase = SP_FADE_OUT;
    if (returnsUnderCover(nextGameState)) {
      transitionInTime = kTransitionDefaultTime;
      requestCoverAndUncover();
    }
    return;
  }
  // "Yes": the closing help page at once, without a fade-out.
  gameState = GS_HELP;
  helpPage = kClosingHelpPage;
  screenTimer = 0.0f;
  screenPhase = SP_FADE_IN;
}

void readQuitInput() {
  moveMenuCursor(kQuitRows);
  if (menuActionFired(MA_SELECT)) chooseQuitRow();
  if (menuActionFired(MA_BACK)) screenPhase = SP_FADE_OUT;
}

void creditsToGameOver() {
  gameOverPulse = 0.25f;
  scoreInsertPending = 1;
  initialsEntryActive = 1;
  gameState = GS_GAME_OVER;
  setNetPhase(NP_GAME_OVER);
  requestSound(SND_MUSIC_GAME_OVER_THEME);
  menuCursor = 1;
  demoEnded = 0;
}

}  // namespace

ScreenView stepQuitScreen() {
  stepScreenFade();
  updateScreenAlpha();
  const ScreenView view = captureScreenView();
  if (screenPhase == SP_ACTIVE) readQuitInput();
  if (screenFadeOutDone(returnsUnderCover(nextGameState) ? kFadeOutCoveredEnd : kFadeOutEnd))
    handOverScreen(nextGameState, quitReturnRow(nextGameState));
  return view;
}

ScreenView stepCreditsScreen() {
  stepScreenFade();
  updateScreenAlpha();
  const ScreenView view = captureScreenView();
  if (screenPhase == SP_ACTIVE) {
    // Both are read so that both sets of key bytes are cleared.
    const bool select = menuActionFired(MA_SELECT);
    const bool back = menuActionFired(MA_BACK);
    if (select || back) {
      screenPhase = SP_FADE_OUT;
      requestSound(SND_MENU_BLIP);
    }
  }
  if (screenFadeOutDone()) {
    screenTimer = 0.0f;
    screenPhase = SP_FADE_IN;
    if (demoEnded) {
      creditsToGameOver();
    } else {
      gameState = GS_TITLE;
      menuCursor = kTitleCreditsRow;
    }
  }
  return view;
}

void runQuitScreen() { drawQuitScreen(stepQuitScreen()); }

void runCreditsScreen() { drawCreditsScreen(stepCreditsScreen()); }
