/*
 * Shows one page of help text at a time and decides where the player goes when it closes. Each
 * frame stepHelpScreen advances the fade, takes a snapshot of what to draw, then handles input and
 * the change of page or screen; drawHelpScreen paints from that snapshot and the constant page
 * tables. helpPage, counted from 1, selects the entry of kHelpPages. The helpThen flags have to be
 * set before a page closes, because they are looked at when its fade-out ends.
 */
#include "frontend/help.h"

#include <iterator>

#include "audio/sound.h"
#include "core/game_state.h"
#include "frontend/controls_screen.h"
#include "frontend/quit_credits.h"
#include "platform/input.h"
#include "render/fonts.h"

int32_t helpPage = 1;
uint8_t helpThenDifficulty = 0;
uint8_t helpThenModeMenu = 0;
const char* const gameWebSite = "www.nyxarion2.example";

namespace {

constexpr PanelShape kHelpPanel = {0.0f, 0.125f, 0.1f, 0.85f};
constexpr int32_t kTitleHelpRow = 3;  // the title menu's "Help"

enum HelpColour { HC_WHITE, HC_YELLOW, HC_ORANGE };

// v is the height on the screen, growing upwards: page titles sit at 0.875 and the Fire prompt at
// 0.05. Normal lines are 0.05 apart within a block, small ones 0.03.
struct HelpLine {
  float v;
  float u;  // kCentred: centred
  HelpColour colour;
  bool small;
  const char* text;
};

// Does not own the lines: it points at an array that must outlive it, as the constexpr tables here
// do. A value made with {} has count 0, so printHelpLines prints nothing for it.
struct HelpLines {
  const HelpLine* lines;
  int count;
};

// Taking the array by reference lets N come from its declaration, so a line added to a page
// changes the count with no other edit.
template <size_t N>
constexpr HelpLines linesOf(const HelpLine (&lines)[N]) {
  return {lines, static_cast<int>(N)};
}

// The heights of the three FIRE lines, 0.3, 0.25 and 0.2, are repeated in kClassicKeyRows, which
// puts the bound key beside each; moving one here means moving it there.
constexpr HelpLine kClassicAPage[] = {
    {0.875f, kCentred, HC_YELLOW, false, "Classic Survival - The Protector"},
    {0.775f, kCentred, HC_WHITE, false, "Blast away everything you see!"},
    {0.65f, -0.415f, HC_WHITE, false, "-Anything that gets by will reduce your lives"},
    {0.6f, -0.415f, HC_WHITE, false, "-Hitting consecutive enemies earns chains"},
    {0.55f, -0.415f, HC_WHITE, false, "  and bonus points"},
    {0.5f, -0.415f, HC_WHITE, false, "-Destroy 40 enemies to finish each wave"},
    {0.4f, -0.24f, HC_WHITE, false, "Controls:"},
    {0.35f, -0.225f, HC_WHITE, false, "Up/Down - Move ship"},
    {0.3f, -0.225f, HC_WHITE, false, "FIRE1 - Laser (infinite)"},
    {0.25f, -0.225f, HC_WHITE, false, "FIRE2 - Wide Beam (1 ammo)"},
    {0.2f, -0.225f, HC_WHITE, false, "FIRE3 - OmegaCannon (3 ammo)"},
};

constexpr HelpLine kClassicBPage[] = {
    {0.875f, kCentred, HC_YELLOW, false, "Classic Survival Type B"},
    {0.8f, kCentred, HC_WHITE, false, "Similar to Classic A,"},
    {0.75f, kCentred, HC_WHITE, false, "but with a point budgeting system"},
    {0.65f, -0.415f, HC_WHITE, false, "-Laser: +1 base plus chain bonuses"},
    {0.6f, -0.415f, HC_WHITE, false, "-Hit chain bonus values increase each wave"},
    {0.55f, -0.415f, HC_WHITE, false, "-Double chains: +50 points"},
    {0.5f, -0.415f, HC_WHITE, false, "-Wide beam: -50 points"},
    {0.45f, -0.415f, HC_WHITE, false, "-Enemies hit by wide beam: +5 points"},
    {0.4f, -0.415f, HC_WHITE, false, "-Omega Cannon: -150 points"},
    {0.35f, -0.415f, HC_WHITE, false, "-Enemies hit by Omega Cannon: +3 points"},
    {0.3f, -0.415f, HC_WHITE, false, "-Passed enemies: -200 points"},
    {0.25f, -0.415f, HC_WHITE, false, "-Game is over if points go below 0"},
    {0.2f, -0.415f, HC_WHITE, false, "-Find your peak skill and stop the game"},
    {0.15f, -0.415f, HC_WHITE, false, "   at the right time to get a high score"},
};

// Ends at 0.55 because kBoltControls is printed under it from 0.475 down; kMissionPage keeps to
// the same limit.
constexpr HelpLine kEnhancedPage[] = {
    {0.875f, kCentred, HC_YELLOW, false, "Enhanced Survival - The Warrior"},
    {0.775f, kCentred, HC_WHITE, false, "Defend yourself from invaders!"},
    {0.7f, -0.425f, HC_WHITE, false, "-Anything that hits you reduces your health"},
    {0.65f, -0.425f, HC_WHITE, false, "-Hitting enemies with bolts and destroying"},
    {0.6f, -0.425f, HC_WHITE, false, "  them earns points"},
    {0.55f, -0.425f, HC_WHITE, false, "-Destroy 40 enemies to finish each wave"},
};

constexpr HelpLine kMissionPage[] = {
    {0.875f, kCentred, HC_YELLOW, false, "Mission Mode - The Savior"},
    {0.775f, kCentred, HC_WHITE, false, "Save the universe from alien onslaught!"},
    {0.65f, -0.4f, HC_WHITE, false, "-Anything that hits you reduces your health"},
    {0.6f, -0.4f, HC_WHITE, false, "-Survive each area to reach the boss"},
    {0.55f, -0.4f, HC_WHITE, false, "-Defeat all 4 bosses to complete the game"},
};

// The controls of Enhanced and Mission, below their own lines.
constexpr HelpLine kBoltControls[] = {
    {0.475f, -0.24f, HC_WHITE, false, "Controls:"},
    {0.425f, -0.225f, HC_WHITE, false, "Directions - Move ship"},
    {0.375f, -0.225f, HC_WHITE, false, "FIRE1 - Fire Pulse Bolt"},
    {0.325f, -0.225f, HC_WHITE, false, "Hold FIRE2 - Charge Bolt"},
    {0.275f, -0.22f, HC_WHITE, false, "~1.5 secs - Normal Charge"},
    {0.225f, -0.22f, HC_WHITE, false, "~3 secs - Super Charge"},
    {0.175f, -0.225f, HC_WHITE, false, "FIRE3 - Hyper Mode (when charged)"},
};

constexpr HelpLine kBlitzPage[] = {
    {0.875f, kCentred, HC_YELLOW, false, "Blitz Survival"},
    {0.775f, kCentred, HC_WHITE, false, "Similar to Enhanced Survival, but much more"},
    {0.725f, kCentred, HC_WHITE, false, "intense gameplay and a full powered ship!"},
    {0.6f, -0.425f, HC_WHITE, false, "-Start with all powerups and abilities"},
    {0.55f, -0.425f, HC_WHITE, false, "-Enemy waves are much more intense!"},
    {0.5f, -0.425f, HC_WHITE, false, "-Hyper mode charges much faster"},
    {0.45f, -0.425f, HC_WHITE, false, "-Points pickups give a charge boost"},
    {0.4f, -0.425f, HC_WHITE, false, "-Not firing charges power faster"},
    {0.35f, -0.425f, HC_WHITE, false, "-Anything that hits you reduces your health"},
    {0.3f, -0.425f, HC_WHITE, false, "-Hitting enemies with bolts and destroying"},
    {0.25f, -0.425f, HC_WHITE, false, "  them earns points"},
    {0.2f, -0.425f, HC_WHITE, false, "-Destroy 40 enemies to finish each wave"},
    {0.15f, -0.425f, HC_WHITE, false, "-Controls just like Enhanced Survival"},
};

constexpr HelpLine kDifficultyPage[] = {
    {0.875f, kCentred, HC_YELLOW, false, "Difficulty Levels"},
    {0.8f, -0.35f, HC_WHITE, false, "Training:"},
    {0.75f, -0.3f, HC_WHITE, false, "-Fun for casual players"},
    {0.7f, -0.3f, HC_WHITE, false, "-Good practice for higher difficulties"},
    {0.625f, -0.35f, HC_WHITE, false, "Pilot:"},
    {0.575f, -0.3f, HC_WHITE, false, "-Good for fairly experienced players"},
    {0.525f, -0.3f, HC_WHITE, false, "-Provides a moderate challenge"},
    {0.45f, -0.35f, HC_WHITE, false, "Veteran:"},
    {0.4f, -0.3f, HC_WHITE, false, "-Expert players only!"},
    {0.35f, -0.3f, HC_WHITE, false, "-Provides a tough challenge"},
    {0.275f, -0.35f, HC_WHITE, false, "Turbo:"},
    {0.225f, -0.3f, HC_WHITE, false, "-Expert players only!"},
    {0.175f, -0.3f, HC_WHITE, false, "-Greatly Boosted Enemy Speed"},
    {0.125f, -0.3f, HC_WHITE, false, "-Greatly Boosted Player Speed"},
};

// Carries its own prompt at 0.05, the height of the usual one, so drawHelpScreen leaves that out
// here. The gap between 0.78 and 0.68 is for the web site, printed at kWebSiteV.
constexpr HelpLine kClosingPageLines[] = {
    {0.9f, kCentred, HC_ORANGE, false, "Did you like the demo of Nyxarion 2?"},
    {0.78f, kCentred, HC_YELLOW, false, "See what you're missing in the full version!"},
    {0.68f, kCentred, HC_YELLOW, false, "Nyxarion 2 Full Edition: the whole war awaits"},
    {0.6f, -0.35f, HC_YELLOW, false, "The full version includes:"},
    {0.57f, -0.3f, HC_WHITE, true, "-Access to Mission mode and all 4 Survival modes"},
    {0.54f, -0.3f, HC_WHITE, true, "-Multiplayer support for all game modes, local and online"},
    {0.51f, -0.3f, HC_WHITE, true, "-The full 8 level mission mode"},
    {0.48f, -0.3f, HC_WHITE, true, "-Infinite scaling levels for survival modes"},
    {0.45f, -0.3f, HC_WHITE, true, "-4 unique gameplay environments"},
    {0.42f, -0.3f, HC_WHITE, true, "-7 selectable ships, each with unique abilities"},
    {0.39f, -0.3f, HC_WHITE, true, "-Hundreds of new enemy types and behaviors"},
    {0.36f, -0.3f, HC_WHITE, true, "-More weapons for all game modes"},
    {0.33f, -0.3f, HC_WHITE, true, "-Turbo mode for survival"},
    {0.3f, -0.3f, HC_WHITE, true, "-Uploadable scores to the world leaderboard"},
    {0.27f, -0.3f, HC_WHITE, true, "-Additional content and level downloads"},
    {0.24f, -0.3f, HC_WHITE, true, "-Create your own levels and cutscenes"},
    {0.05f, kCentred, HC_YELLOW, false, "-Press Fire to Quit-"},
};
constexpr float kWebSiteV = 0.73f;

// A page: its own lines, then the lines it shares, then the bound-key column.
struct HelpPageText {
  HelpLines own;
  HelpLines shared;
  const float* keyRows;  // heights of the FIRE1, FIRE2 and FIRE3 lines; null: no key names
};

constexpr float kClassicKeyRows[3] = {0.3f, 0.25f, 0.2f};
constexpr float kBoltKeyRows[3] = {0.375f, 0.325f, 0.175f};
constexpr float kKeyNameU = -0.3f;
// Key codes outside 8 to 222 get no name; the place beside that FIRE line then stays blank.
constexpr int kFirstNamedKey = 8;
constexpr int kLastNamedKey = 222;

// Indexed by page number minus 1, so the order is the page numbering: page 3 is entry 2, Enhanced
// with the shared controls. Inserting or moving an entry changes the numbers that kLastHelpPage,
// kClosingHelpPage and the code setting helpPage rely on.
const HelpPageText kHelpPages[] = {
    {linesOf(kClassicAPage), {}, kClassicKeyRows},
    {linesOf(kClassicBPage), {}, nullptr},
    {linesOf(kEnhancedPage), linesOf(kBoltControls), kBoltKeyRows},
    {linesOf(kBlitzPage), {}, nullptr},
    {linesOf(kMissionPage), linesOf(kBoltControls), kBoltKeyRows},
    {linesOf(kDifficultyPage), {}, nullptr},
    {linesOf(kClosingPageLines), {}, nullptr},
};

// Select starts the fade-out without choosing a target, so nextGameState stays as it was; when
// that is GS_HELP, handOverHelp turns the page. Back asks for the title instead, unless a helpThen
// flag overrides it.
void readHelpInput() {
  if (menuActionFired(MA_SELECT)) {
    screenPhase = SP_FADE_OUT;
    requestSound(SND_MENU_BLIP);
  }
  if (menuActionFired(MA_BACK)) leaveScreen(GS_TITLE);
}

// Runs in the frame the fade-out ends. The helpThen flags outrank the target chosen by the key, so
// a flagged page goes on to its menu whether Select or Back closed it. Timer and phase are reset
// for every outcome, so that the next page or screen starts with a fade-in.
void handOverHelp() {
  screenTimer = 0.0f;
  screenPhase = SP_FADE_IN;
  if (helpThenDifficulty) {
    helpThenDifficulty = 0;
    nextGameState = GS_DIFFICULTY;
    menuCursor = 1;
  } else if (helpThenModeMenu) {
    helpThenModeMenu = 0;
    nextGameState = GS_MODE_SELECT;
  } else {
    menuCursor = kTitleHelpRow;
  }
  if (helpPage == kClosingHelpPage) quitRequested = 1;
  // After page 6 helpPage becomes 7, which is beyond kLastHelpPage, so the title takes over
  // instead of the closing page being shown. nextGameState is changed along with gameState, as it
  // would otherwise still say GS_HELP.
  if (nextGameState == GS_HELP) {
    helpPage += 1;
    if (helpPage > kLastHelpPage) {
      nextGameState = GS_TITLE;
      gameState = GS_TITLE;
    }
  } else {
    gameState = nextGameState;
  }
}

void setHelpColour(HelpColour colour, int32_t alpha) {
  switch (colour) {
    case HC_YELLOW: setTextColour(kPromptColour, alpha); break;
    case HC_ORANGE: setTextColour(kHeadingColour, alpha); break;
    default: setTextColour(kItemColour, alpha); break;
  }
}

void printHelpLines(const HelpLines& lines, int32_t alpha) {
  for (int i = 0; i < lines.count; ++i) {
    const HelpLine& line = lines.lines[i];
    const Font& font = line.small ? smallFont : normalFont;
    setHelpColour(line.colour, alpha);
    // kCentred is a marker in u, not a position; the exact comparison works because the tables
    // store the same constant.
    if (line.u == kCentred) printMenuCentred(font, line.v, line.text);
    else printMenuLine(font, line.u, line.v, line.text);
  }
}

// Prints the key bound to each FIRE action beside the line that explains it, so rows must hold
// three heights in the order FIRE1, FIRE2, FIRE3.
void drawBoundKeyNames(const float* rows, int32_t alpha) {
  setTextColour(kPromptColour, alpha);
  const KeyAction actions[3] = {KA_FIRE1, KA_FIRE2, KA_FIRE3};
  for (int i = 0; i < 3; ++i) {
    const int32_t code = keyBindings[actions[i]];
    if (code >= kFirstNamedKey && code <= kLastNamedKey) drawKeyName(code, kKeyNameU, rows[i]);
  }
}

}  // namespace

HelpView stepHelpScreen() {
  stepScreenFade();
  updateScreenAlpha();
  // Taken before input and hand-over, since handOverHelp may raise helpPage in this same frame.
  // Captured later, the last frame of page 2's fade-out would be drawn with page 3's text.
  const HelpView view = {captureScreenView(), helpPage};
  if (screenPhase == SP_ACTIVE) readHelpInput();
  if (screenFadeOutDone()) handOverHelp();
  return view;
}

void drawHelpScreen(const HelpView& view) {
  // A page number outside the table would index beyond kHelpPages; it draws nothing, not even the
  // panel.
  if (view.page < 1 || view.page > static_cast<int32_t>(std::size(kHelpPages))) return;
  const HelpPageText& page = kHelpPages[view.page - 1];
  const int32_t alpha = view.screen.alpha;
  beginScreen();
  drawScreenPanel(kHelpPanel, view.screen);
  beginScreenTexts();
  const bool closing = view.page == kClosingHelpPage;
  if (!closing) {
    setTextColour(kHeadingColour, alpha);
    printMenuCentred(normalFont, 0.925f, "Nyxarion 2 Help");
  }
  printHelpLines(page.own, alpha);
  printHelpLines(page.shared, alpha);
  setTextColour(kPromptColour, alpha);
  if (closing) printMenuCentred(smallFont, kWebSiteV, gameWebSite);
  else printMenuCentred(normalFont, 0.05f, "-Press Fire-");
  if (page.keyRows) drawBoundKeyNames(page.keyRows, alpha);
  endScreenTexts();
  endScreen();
}

void runHelpScreen() { drawHelpScreen(stepHelpScreen()); }
