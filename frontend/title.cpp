/*
 * Runs the title and the attract demo from a few shared clocks and phases. While the prompt shows,
 * screenTimer stands at -1 and updateTitleIdle counts attractTimer in the update pass; in the draw
 * pass runTitleScreen steps blink, fade and input into a TitleView and then draws it. Accepting
 * the prompt fades the menu in, and leaving the menu for GS_TITLE brings the prompt back.
 * startAttractDemo reuses attractTimer as the demo's clock, by which updateAttractDemo moves the
 * tables on until it restores the prompt.
 */
#include "frontend/title.h"

#include "audio/sound.h"
#include "core/game_state.h"
#include "frontend/help.h"
#include "frontend/high_score_screen.h"
#include "frontend/mode_menu.h"
#include "frontend/transition.h"
#include "platform/frame_clock.h"
#include "platform/input.h"
#include "render/fonts.h"
#include "world/game_setup.h"
#include "world/players.h"
#include "world/stages.h"

float pressFireBlink = 0.0f;
int32_t pressFireRising = 1;
float titleMenuIdle = 0.0f;
float attractTimer = 0.0f;
int32_t attractStep = 0;

namespace {

constexpr float kBlinkPerUnit = 0.05f;
constexpr float kDemoShipX = -20.0f;  // left of the play area, where the demo parks the ships
constexpr int kDemoLevel = 2;
constexpr float kFirstTable = 200.0f;
constexpr float kTablesShownUntil = 1790.0f;
constexpr int32_t kAttractCategories = 31;
constexpr int32_t kSkippedCategory = 15;

struct TitleRow {
  const char* text;
  float v;
};
constexpr TitleRow kTitleRows[kTitleMenuRows] = {
    {"Singleplayer", 0.45f}, {"Multiplayer", 0.40f}, {"Help", 0.35f}, {"HighScores", 0.30f},
    {"Config", 0.25f},       {"Credits", 0.20f},     {"Quit", 0.15f},
};

void stepPressFireBlink() {
  const float step = kBlinkPerUnit * screenDelta;
  if (pressFireBlink >= 1.0f && pressFireRising) {
    pressFireRising = 0;
    pressFireBlink -= step;
  } else if (pressFireBlink <= 0.0f && !pressFireRising) {
    pressFireRising = 1;
    pressFireBlink += step;
  } else if (pressFireRising) {
    pressFireBlink += step;
  } else {
    pressFireBlink -= step;
  }
}

int32_t pressFireAlpha() {
  if (pressFireBlink <= 0.0f) return 0;
  if (pressFireBlink >= 1.0f) return 255;
  return static_cast<int32_t>(pressFireBlink * 255.0f);
}

// Moving screenTimer off -1 is what stops updateTitleIdle counting towards the demo.
// stepTitleScreen calls this before stepScreenFade, so the fade-in is already stepped in the same
// frame.
void acceptPressFire() {
  titleMenuIdle = 0.0f;
  attractTimer = 0.0f;
  menuCursor = 1;
  requestSound(SND_MENU_SELECT);
  screenTimer = 0.0f;
  screenPhase = SP_FADE_IN;
}

// What the row under the cursor leads to.
int32_t chooseTitleRow(int32_t row) {
  switch (row) {
    case 1:
      playerCount = 1;
      modeMenuPage = MMP_TOP;
      return GS_MODE_SELECT;
    case 2:
      playerCount = 2;
      modeMenuPage = MMP_TOP;
      return GS_MULTIPLAYER_TYPE;
    case 3:
      helpPage = 1;
      return GS_HELP;
    case 4: return GS_HIGH_SCORES;
    case 5: return GS_CONFIG;
    case 6: return GS_CREDITS;
    default: return GS_QUIT_CONFIRM;
  }
}

void readTitleMenuInput() {
  if (moveMenuCursor(kTitleMenuRows)) titleMenuIdle = 0.0f;
  if (menuActionFired(MA_SELECT)) {
    leaveScreen(chooseTitleRow(menuCursor));
    requestSound(SND_MENU_BLIP);
    titleMenuIdle = 0.0f;
  }
  // The idle limit acts like Back: the menu leaves for GS_TITLE itself, which handOverTitle turns
  // into the prompt once the fade-out is done.
  if (menuActionFired(MA_BACK) || titleMenuIdle > kTitleIdleLimit) {
    leaveScreen(GS_TITLE);
    attractTimer = 0.0f;
  }
  titleMenuIdle += screenDelta;
}

void handOverTitle() {
  handOverScreen(nextGameState, 1);
  if (nextGameState == GS_TITLE) {
    screenTimer = -1.0f;
    screenPhase = SP_PRESS_FIRE;
  } else if (nextGameState == GS_QUIT_CONFIRM) {
    nextGameState = GS_TITLE;  // the quit question returns to the state left here
  }
}

bool demoButtonDown() {
  const ControlState& pad = playerControls[0];
  return keyDown[VK_ESCAPE] || keyDown[keyBindings[KA_FIRE2]] || pad.fire2 || keyDown[VK_RETURN] ||
         keyDown[keyBindings[KA_FIRE1]] || pad.fire1;
}

void nextAttractTable() {
  attractStep += 1;
  // The category wraps from 30 to 0, and from 14 it passes over 15 to 16. The extra step needs no
  // second wrap, as 16 is still below 31.
  scoreCategory = (scoreCategory + 1) % kAttractCategories;
  if (scoreCategory == kSkippedCategory) scoreCategory += 1;
  screenTimer = 100.0f;
  screenPhase = SP_FADE_IN;
}

// Each time is paired with a value of attractStep, so it acts once. With no button pressed the
// step becomes 1 at 200, 2 at 700, 3 at 710, 4 at 1230, 5 at 1240 and 6 at 1780: odd steps fade a
// table in, even ones fade it out.
void stepAttractTables(float t, bool pressed) {
  if ((attractStep == 0 && t >= kFirstTable) || pressed || (t >= 710.0f && attractStep == 2) ||
      (t >= 1240.0f && attractStep == 4))
    nextAttractTable();
  if ((t >= 700.0f && attractStep == 1) || (t >= 1230.0f && attractStep == 3) ||
      (t >= 1780.0f && attractStep == 5)) {
    attractStep += 1;
    screenPhase = SP_FADE_OUT;
  }
}

constexpr PanelShape kTitlePanel = {-0.76f, 0.042f, 0.043f, 0.75f};
constexpr float kTitleRowsU = -0.09f;
constexpr float kTitleMarkerU = -0.13f;
constexpr float kPromptV = 0.4f;

void drawAttractTexts() {
  beginScreenTexts();
  setTextColour(kItemColour, 255);
  printMenuCentred(normalFont, 0.95f, "-DEMO-");
  printMenuCentred(normalFont, 0.025f, "-Press Fire-");
  endScreenTexts();
}

}  // namespace

void drawTitleScreen(const TitleView& view) {
  beginScreen();
  if (view.panel) drawScreenPanel(kTitlePanel, view.screen);
  beginScreenTexts();
  if (view.prompt) {
    setTextColour(kItemColour, view.promptAlpha);
    printMenuCentred(normalFont, kPromptV, "-Press Fire/Enter-");
  }
  if (view.menu) {
    setTextColour(kItemColour, view.menuAlpha);
    for (const TitleRow& row : kTitleRows) printMenuLine(normalFont, kTitleRowsU, row.v, row.text);
    if (view.screen.cursor >= 1 && view.screen.cursor <= kTitleMenuRows)
      printMenuLine(normalFont, kTitleMarkerU, kTitleRows[view.screen.cursor - 1].v, kCursorMarker);
  }
  endScreenTexts();
  endScreen();
}

TitleView stepTitleScreen() {
  TitleView view{};
  if (screenPhase == SP_PRESS_FIRE) {
    stepPressFireBlink();
    view.prompt = true;
    view.promptAlpha = pressFireAlpha();
    if (menuActionFired(MA_SELECT)) acceptPressFire();
  }
  stepScreenFade();
  updateScreenAlpha();
  view.screen = captureScreenView();
  view.panel = screenTimer > 0.0f;
  view.menu = screenTimer >= 0.0f;
  view.menuAlpha = screenPhase == SP_ACTIVE ? 255 : screenAlpha;
  // Input and hand-over come after the view is filled, so a cursor move shows one frame later and
  // the frame that leaves the title still draws the old picture.
  if (screenPhase == SP_ACTIVE) readTitleMenuInput();
  if (screenFadeOutDone()) handOverTitle();
  return view;
}

void runTitleScreen() {
  const TitleView view = stepTitleScreen();
  drawTitleScreen(view);
}

void updateTitleIdle() {
  if (screenTimer == -1.0f) attractTimer += frameDelta;
  // The cover is asked for past 971, 29 units ahead of the switch at 1000. Starting the demo
  // zeroes the timer, so the cover test that follows fails in that frame.
  if (attractTimer > kAttractStart) startAttractDemo();
  if (attractTimer > kAttractCoverStart && transitionOut == 0) requestCoverAndUncover();
}

void startAttractDemo() {
  attractTimer = 0.0f;
  attractStep = 0;
  resetGame();
  level = kDemoLevel;
  difficulty = DIFF_VETERAN;
  gameMode = GM_ENHANCED;
  for (int ship = 0; ship < 2; ++ship) playerMng.players[ship].x = kDemoShipX;
  // resetGame has already cleared the spawn timer, stopped the scroll ramp and
  // turned the scenery and the player markers off; only the speed preset of
  // the new game is undone.
  enemySpeedFactor = 1.0f;
  gameState = GS_ATTRACT;
}

void updateAttractDemo() {
  attractTimer += frameDelta;
  if (attractTimer > kAttractLength) {
    attractTimer = 0.0f;
    gameState = GS_TITLE;
    screenTimer = -1.0f;
    screenPhase = SP_PRESS_FIRE;
    // Back on the title: a button still held is the prompt's to accept, not a
    // reason to jump this clock forward and start the next demo at once.
    return;
  }
  const bool button = demoButtonDown();
  bool pressed = false;
  // A button, or the clock passing 1970, sets the timer to 1971, which leaves 29 units for the
  // cover before the title returns and is already past the time the tables are drawn. The
  // transitionOut test keeps a held button from setting the timer back while the cover runs.
  if ((button || attractTimer > kAttractEndCover) && transitionOut == 0) {
    clearMenuActionKeys(MA_BACK);
    clearMenuActionKeys(MA_SELECT);
    attractTimer = kAttractEndCover + 1.0f;
    requestCoverAndUncover();
    pressed = button;
  }
  stepAttractTables(attractTimer, pressed);
}

void drawAttractOverlay() {
  drawAttractTexts();
  if (attractTimer >= kFirstTable && attractTimer <= kTablesShownUntil) runHighScoresScreen();
}
