/*
 * Runs the question before quitting and the credits page. Both follow the same frame: step the
 * fade, take the view, read input while active, and hand over when the fade-out is done. The quit
 * question goes back to the state in nextGameState, with the cursor on the row it was opened from,
 * or jumps straight to the closing help page. The credits end at the title, or at the game-over
 * screen when demoEnded is set.
 */
#include "frontend/quit_credits.h"

#include "audio/sound.h"
#include "core/game_state.h"
#include "frontend/game_over.h"
#include "frontend/help.h"
#include "frontend/high_score_screen.h"
#include "frontend/stage_clear.h"
#include "frontend/transition.h"
#include "net/state.h"
#include "platform/input.h"
#include "render/fonts.h"

namespace {

constexpr PanelShape kQuitPanel = {-0.42f, 0.05f, 0.02f, 0.75f};
constexpr float kQuitRowsU = -0.03f;
constexpr float kQuitMarkerU = -0.07f;
constexpr float kQuitRowV[kQuitRows] = {0.375f, 0.325f};
constexpr PanelShape kCreditsPanel = {0.0f, 0.1f, 0.1f, 0.85f};
constexpr float kEntryU = -0.3f;
constexpr float kRoleU = -0.28f;

// The pause menu and the game-over screen lie under the play picture: going
// back there waits for the white cover.
bool returnsUnderCover(int32_t state) { return state == GS_PAUSED || state == GS_GAME_OVER; }

// The title gets row 7, the pause menu and the game-over screen row 3, and any other state the
// first row.
int32_t quitReturnRow(int32_t state) {
  if (state == GS_TITLE) return kTitleQuitRow;
  if (returnsUnderCover(state)) return kPauseQuitRow;
  return 1;
}

void chooseQuitRow() {
  requestSound(SND_MENU_BLIP);
  // "No" is row 1, where a stray press does no harm: it only fades back.
  if (menuCursor == 1) {
    screenPhase = SP_FADE_OUT;
    // For a screen under the play picture, the cover is requested together with the fade-out,
    // since stepQuitScreen then waits for kFadeOutCoveredEnd before handing over.
    if (returnsUnderCover(nextGameState)) {
      transitionInTime = kTransitionDefaultTime;
      requestCoverAndUncover();
    }
    return;
  }
  // "Yes": the closing help page at once, without a fade-out.
  helpPage = kClosingHelpPage;
  handOverScreen(GS_HELP, menuCursor);
}

// The cursor moves before Select is read, so a move and a press in one frame act on the new row.
void readQuitInput() {
  moveMenuCursor(kQuitRows);
  if (menuActionFired(MA_SELECT)) chooseQuitRow();
  if (menuActionFired(MA_BACK)) screenPhase = SP_FADE_OUT;
}

// Sets up the game-over screen with a score waiting to be inserted and the initials entry open,
// then publishes the phase and starts its music.
void creditsToGameOver() {
  gameOverPulse = 0.25f;
  scoreInsertPending = 1;
  initialsEntryActive = 1;
  handOverScreen(GS_GAME_OVER, 1);
  setNetPhase(NP_GAME_OVER);
  requestSound(SND_MUSIC_GAME_OVER_THEME);
  // Cleared so that the next visit to the credits returns to the title.
  demoEnded = 0;
}

}  // namespace

// Entries at u -0.3 with their roles under them at -0.28: 0.03 between the
// lines of an entry, 0.05 before the next one.
const CreditsLine creditsLines[] = {
    {kEntryU, 0.85f, "The Nyxarion 2 team"},
    {kRoleU, 0.82f, "-Project Lead"},
    {kRoleU, 0.79f, "-Designer"},
    {kRoleU, 0.76f, "-Programmer"},
    {kRoleU, 0.73f, "-Modeler/Animator: every model is built in code"},
    {kEntryU, 0.68f, "The Nyxarion 2 sound synthesiser"},
    {kRoleU, 0.65f, "-Sounds: every effect is made in code"},
    {kEntryU, 0.6f, "The Nyxarion 2 image generators"},
    {kRoleU, 0.57f, "-Textures and Logo Design"},
    {kRoleU, 0.54f, "-Item Models"},
    {kEntryU, 0.49f, "The Nyxarion 2 music composer"},
    {kRoleU, 0.46f, "-Music: every track is composed in code"},
    {kRoleU, 0.43f, "-Game Over Music and Alien Planet Music"},
    {kEntryU, 0.38f, "The Nyxarion 2 test suite"},
    {kRoleU, 0.35f, "-Quality Assurance"},
    {kEntryU, 0.3f, "Music licenses"},
    {kRoleU, 0.27f, "-Opening theme: our own, composed in code"},
    {kRoleU, 0.24f, "-Area 1 and Area 2 themes: our own, composed in code"},
    {kRoleU, 0.21f, "-Outer space theme: our own, composed in code"},
    {kRoleU, 0.18f, "-Caves theme: our own, composed in code"},
    {kEntryU, 0.13f, "Ship models and planet texture: our own, made in code"},
    {kEntryU, 0.1f, "Font: DejaVu Sans, under the Bitstream Vera licence"},
};
// Taken here, where the array's size is known; the header declares it without a bound, so other
// files need this count.
const int creditsLineCount = sizeof creditsLines / sizeof creditsLines[0];

void drawQuitScreen(const ScreenView& view) {
  beginScreen();
  drawScreenPanel(kQuitPanel, view);
  beginScreenTexts();
  setTextColour(kHeadingColour, view.alpha);
  printMenuCentred(normalFont, 0.45f, "Quit the game?");
  setTextColour(kItemColour, view.alpha);
  printMenuLine(normalFont, kQuitRowsU, kQuitRowV[0], "No");
  printMenuLine(normalFont, kQuitRowsU, kQuitRowV[1], "Yes");
  // Guards the index into kQuitRowV; a cursor outside the rows draws no marker.
  if (view.cursor >= 1 && view.cursor <= kQuitRows)
    printMenuLine(normalFont, kQuitMarkerU, kQuitRowV[view.cursor - 1], kCursorMarker);
  endScreenTexts();
  endScreen();
}

void drawCreditsScreen(const ScreenView& view) {
  beginScreen();
  drawScreenPanel(kCreditsPanel, view);
  beginScreenTexts();
  setTextColour(kHeadingColour, view.alpha);
  printMenuCentred(normalFont, 0.9f, "Nyxarion 2 Credits");
  setTextColour(kItemColour, view.alpha);
  // The entries run from v 0.85 down to 0.1, and the prompt stands at 0.05, so a further entry at
  // the same spacing needs the others moved up.
  for (const CreditsLine& line : creditsLines) printMenuLine(smallFont, line.u, line.v, line.text);
  setTextColour(kPromptColour, view.alpha);
  printMenuCentred(normalFont, 0.05f, "-Press Fire-");
  endScreenTexts();
  endScreen();
}

ScreenView stepQuitScreen() {
  stepScreenFade();
  updateScreenAlpha();
  // Taken before the input and the hand-over, so the last frame still draws this screen's own
  // cursor and alpha, not those set for the next one.
  const ScreenView view = captureScreenView();
  if (screenPhase == SP_ACTIVE) readQuitInput();
  // The two kinds of return end their fade-out at different times, so the limit must follow the
  // same test as the cover request in chooseQuitRow.
  if (screenFadeOutDone(returnsUnderCover(nextGameState) ? kFadeOutCoveredEnd : kFadeOutEnd))
    handOverScreen(nextGameState, quitReturnRow(nextGameState));
  return view;
}

ScreenView stepCreditsScreen() {
  stepScreenFade();
  updateScreenAlpha();
  const ScreenView view = captureScreenView();
  if (screenPhase == SP_ACTIVE) closeOnSelectOrBack();
  if (screenFadeOutDone()) {
    // demoEnded is read only when the fade-out is done; until then both ways out look the same.
    if (demoEnded) creditsToGameOver();
    else handOverScreen(GS_TITLE, kTitleCreditsRow);
  }
  return view;
}

void runQuitScreen() { drawQuitScreen(stepQuitScreen()); }

void runCreditsScreen() { drawCreditsScreen(stepCreditsScreen()); }
