/*
 * Runs the menu where a local game's mode is picked: three pages that share one cursor. The step
 * function captures page and cursor, then lets input act, so a page change shows one frame later.
 * Choosing a mode sets gameMode and starts the fade-out; only when that ends does handOverModeMenu
 * decide whether a help page comes before the difficulty menu. The row tables, the info tables,
 * modeMenuRows and the select functions all rely on the same row order and have to change
 * together.
 */
#include "frontend/mode_menu.h"

#include "audio/sound.h"
#include "core/game_state.h"
#include "frontend/help.h"
#include "frontend/level_select.h"
#include "render/fonts.h"
#include "world/game_setup.h"
#include "world/stages.h"

int32_t modeMenuPage = MMP_TOP;

namespace {

constexpr PanelShape kModeMenuPanel = {-0.5f, 0.04f, 0.03f, 0.8f};
constexpr float kTitleV = 0.475f;
constexpr float kRowsU = -0.08f;
constexpr float kSurvivalBackU = -0.07f;
constexpr float kMarkerU = -0.12f;
constexpr TextColour kInertColour = {128, 128, 128};

// Help pages of the modes (the help screen's numbering).
constexpr int32_t kClassicAHelp = 1;
constexpr int32_t kEnhancedHelp = 3;
constexpr int32_t kMissionHelp = 5;

// The enabled flag only picks the colour when the row is drawn. A row does nothing because
// selectMissionRow or selectSurvivalRow has no branch for it, so bringing one to life takes a
// change in both places.
struct ModeRow {
  const char* text;
  float v;
  bool enabled;  // grey and inert in this edition when false
};

constexpr ModeRow kTopRows[] = {{"Mission", 0.425f, true}, {"Survival", 0.375f, true}, {"Back", 0.3f, true}};
constexpr ModeRow kMissionRows[] = {
    {"Campaign", 0.425f, true}, {"Level Select", 0.375f, false}, {"Custom", 0.325f, false}, {"Back", 0.25f, true}};
constexpr ModeRow kSurvivalRows[] = {{"Classic A", 0.42f, true}, {"Classic B", 0.38f, false},
                                     {"Enhanced", 0.34f, false}, {"Blitz", 0.3f, false},
                                     {"Back", 0.25f, true}};

struct InfoLine {
  const char* text;  // null ends a row's lines
  float v;
  bool small;
};
// Rows with fewer lines leave the remaining entries zeroed, text null, and drawRowInfo skips
// those. An empty {} for "Back" therefore prints nothing.
constexpr int kMaxInfoLines = 4;
using RowInfo = InfoLine[kMaxInfoLines];

constexpr InfoLine kMoreInfo = {"(Press Fire 3 for more info)", 0.025f, true};
constexpr InfoLine kNotInDemo075 = {"(Not available in the demo)", 0.075f, true};

constexpr RowInfo kMissionInfo[] = {
    {{"Play through the single player", 0.15f, false}, {"campaign of Nyxarion 2", 0.1f, false}},
    {{"Start from any level", 0.175f, false},
     {"in the campaign", 0.125f, false},
     {"(Disables Highscores)", 0.075f, true}},
    {{"Play a new user created", 0.15f, false}, {"mission for the game", 0.1f, false}},
    {},
};
constexpr RowInfo kSurvivalInfo[] = {
    {{"Use beam weapons to prevent", 0.175f, false},
     {"enemies from passing you", 0.125f, false},
     {"Plays like the original Nyxarion", 0.075f, false},
     kMoreInfo},
    {{"Special weapons and passed enemies", 0.175f, false},
     {"draw from the points pool instead", 0.125f, false},
     {"Try to maintain a high points balance", 0.075f, false},
     {"(Not available in the demo)", 0.025f, true}},
    {{"Endless generated levels", 0.175f, false},
     {"Plays similar to mission mode", 0.125f, false},
     kNotInDemo075,
     kMoreInfo},
    {{"Start with full power for intense action!", 0.175f, false}, kNotInDemo075, kMoreInfo},
    {},
};

const ModeRow* pageRows(int32_t page) {
  switch (page) {
    case MMP_MISSION: return kMissionRows;
    case MMP_SURVIVAL: return kSurvivalRows;
    default: return kTopRows;
  }
}

// Page and cursor change together, since the pages differ in length and a row number kept from one
// may not exist on another.
void openPage(int32_t page, int32_t cursor) {
  modeMenuPage = page;
  menuCursor = cursor;
}

// The target is the difficulty menu even on a first visit; the detour to the help page is made
// later, in handOverModeMenu.
void chooseMode(int32_t mode) {
  gameMode = mode;
  modeVariant = 0;
  leaveScreen(GS_DIFFICULTY);
}

void selectTopRow() {
  switch (menuCursor) {
    case 1: modeMenuPage = MMP_MISSION; break;  // the cursor stays on row 1
    case 2: openPage(MMP_SURVIVAL, 1); break;
    case 3: leaveScreen(GS_TITLE); break;
    default: break;
  }
}

void selectMissionRow() {
  if (menuCursor == 1) chooseMode(GM_MISSION);
  else if (menuCursor == 4) openPage(MMP_TOP, 1);
}

void selectSurvivalRow() {
  if (menuCursor == 1) chooseMode(GM_CLASSIC);
  else if (menuCursor == 5) openPage(MMP_TOP, 1);
}

void selectRow() {
  // The blip comes before the row is looked at, so grey rows sound too.
  requestSound(SND_MENU_BLIP);
  levelSelectStart = 0;
  switch (modeMenuPage) {
    case MMP_TOP: selectTopRow(); break;
    case MMP_MISSION: selectMissionRow(); break;
    case MMP_SURVIVAL: selectSurvivalRow(); break;
    default: break;
  }
}

// Fire3: the help page of the mode under the cursor, then back to this row.
void showMoreInfo() {
  // Survival rows 1 to 4 are also the numbers of their help pages: row 3, Enhanced, opens page 3.
  // The top page and Survival's "Back" have no help, and the press does nothing there.
  if (modeMenuPage == MMP_SURVIVAL && menuCursor >= 1 && menuCursor <= 4)
    helpPage = menuCursor;
  else if (modeMenuPage == MMP_MISSION)
    helpPage = kMissionHelp;
  else
    return;
  helpThenModeMenu = 1;
  leaveScreen(GS_HELP);
}

void readModeMenuInput() {
  // The cursor moves first, so a Select in the same frame acts on the new row.
  moveMenuCursor(modeMenuRows(modeMenuPage));
  if (menuActionFired(MA_SELECT)) selectRow();
  if (menuActionFired(MA_MORE_INFO)) showMoreInfo();
  // Tested against the page Select may just have opened: Select on "Mission" together with Back
  // opens the Mission page and returns to the top page within one frame.
  if (menuActionFired(MA_BACK)) {
    if (modeMenuPage == MMP_TOP) leaveScreen(GS_TITLE);
    else openPage(MMP_TOP, 1);
  }
}

// The first choice of a mode shows its help page before the difficulty menu;
// the mode's progress value carries the marker that it was seen.
bool takeFirstVisitHelp() {
  struct FirstVisit {
    int32_t page, row, progressIndex, marker, helpPage;
  };
  // Each entry holds the value that means "not seen yet", and seeing the page stores that value
  // plus one. Classic goes from -1 to 0, Mission from 0 to 1.
  constexpr FirstVisit kFirstVisits[] = {
      {MMP_SURVIVAL, 1, GM_CLASSIC - 1, -1, kClassicAHelp},
      {MMP_SURVIVAL, 3, GM_ENHANCED - 1, 0, kEnhancedHelp},
      {MMP_MISSION, 1, GM_MISSION - 1, 0, kMissionHelp},
  };
  for (const FirstVisit& visit : kFirstVisits) {
    if (modeMenuPage != visit.page || menuCursor != visit.row) continue;
    // The row matched but its help was shown before, or progress has moved on: go straight to the
    // difficulty menu.
    if (unlockProgress[visit.progressIndex] != visit.marker) return false;
    unlockProgress[visit.progressIndex] = visit.marker + 1;
    helpPage = visit.helpPage;
    helpThenDifficulty = 1;
    return true;
  }
  return false;
}

void handOverModeMenu() {
  int32_t target = nextGameState;
  // menuCursor still stands on the chosen row here, which takeFirstVisitHelp needs, so this has to
  // come before handOverScreen sets a new cursor. Choosing Campaign with a Mission progress of 0
  // stores 1 and goes to the help screen; the next time it goes to the difficulty menu.
  if (target == GS_DIFFICULTY && takeFirstVisitHelp()) {
    target = GS_HELP;
    nextGameState = GS_HELP;
  }
  int32_t cursor = menuCursor;
  // On the way to help the row is kept; other targets start on their first row, apart from the
  // title case below.
  if (target != GS_HELP) cursor = 1;
  if (target == GS_TITLE && playerCount == 2) cursor = 2;  // the title's "Multiplayer" row
  handOverScreen(target, cursor);
}

const char* pageTitle(int32_t page) {
  const bool two = playerCount == 2;
  switch (page) {
    case MMP_MISSION: return "Mission Mode";
    case MMP_SURVIVAL: return two ? "Multi-Survival" : "Survival Mode";
    default: return two ? "Multiplayer" : "Singleplayer";
  }
}

void printInfoLine(const InfoLine& line) {
  printMenuCentred(line.small ? smallFont : normalFont, line.v, line.text);
}

void drawTopInfo(int32_t row) {
  const bool two = playerCount == 2;
  if (row == 1) {
    printMenuCentred(normalFont, 0.175f, two ? "CO-OP Nyxarion2 campaign" : "Save the universe from alien invasion!");
  } else if (row == 2) {
    printMenuCentred(normalFont, 0.175f, two ? "See how long you last with a friend" : "See how long you can last");
    printMenuCentred(normalFont, 0.125f, "against the endless onslaught!");
  }
}

void drawRowInfo(const RowInfo& info) {
  for (const InfoLine& line : info)
    if (line.text) printInfoLine(line);
}

// The row is used as an index after subtracting 1, so it has to be within the page;
// drawModeSelectScreen checks that first.
void drawInfo(int32_t page, int32_t row) {
  if (page == MMP_TOP) {
    drawTopInfo(row);
  } else if (page == MMP_MISSION) {
    // Fire 3 works from each row of the Mission page, "Back" included, so the hint is printed for
    // all of them. Survival rows that show it carry it in their own table.
    printInfoLine(kMoreInfo);
    drawRowInfo(kMissionInfo[row - 1]);
  } else {
    drawRowInfo(kSurvivalInfo[row - 1]);
  }
}

}  // namespace

// Has to equal the length of the table pageRows returns: it bounds both the cursor and the drawing
// loop. An unknown page counts as the top page in both.
int32_t modeMenuRows(int32_t page) {
  switch (page) {
    case MMP_MISSION: return 4;
    case MMP_SURVIVAL: return 5;
    default: return 3;
  }
}

ModeMenuView stepModeSelectScreen() {
  stepScreenFade();
  updateScreenAlpha();
  const ModeMenuView view = {captureScreenView(), modeMenuPage};
  // Once a choice has started the fade-out no more input is read, so cursor and target stay fixed
  // until the hand-over.
  if (screenPhase == SP_ACTIVE) readModeMenuInput();
  if (screenFadeOutDone()) handOverModeMenu();
  return view;
}

void drawModeSelectScreen(const ModeMenuView& view) {
  const int32_t alpha = view.screen.alpha;
  const int32_t rows = modeMenuRows(view.page);
  const ModeRow* rowTable = pageRows(view.page);
  beginScreen();
  drawScreenPanel(kModeMenuPanel, view.screen);
  beginScreenTexts();
  setTextColour(kHeadingColour, alpha);
  printMenuCentred(normalFont, kTitleV, pageTitle(view.page));
  for (int32_t i = 0; i < rows; ++i) {
    const ModeRow& row = rowTable[i];
    const bool survivalBack = view.page == MMP_SURVIVAL && i == rows - 1;
    setTextColour(row.enabled ? kItemColour : kInertColour, alpha);
    printMenuLine(normalFont, survivalBack ? kSurvivalBackU : kRowsU, row.v, row.text);
  }
  const int32_t cursor = view.screen.cursor;
  // Screens share menuCursor, so a value outside this page draws no marker and never indexes the
  // tables.
  if (cursor >= 1 && cursor <= rows) {
    setTextColour(kItemColour, alpha);
    printMenuLine(normalFont, kMarkerU, rowTable[cursor - 1].v, kCursorMarker);
    setTextColour(kPromptColour, alpha);
    drawInfo(view.page, cursor);
  }
  endScreenTexts();
  endScreen();
}

void runModeSelectScreen() { drawModeSelectScreen(stepModeSelectScreen()); }
