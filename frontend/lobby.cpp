/*
 * Runs the waiting room of an online game, with scoreCategory as the single record of mode and
 * difficulty. Each frame first forces that category into the two-player range and derives the game
 * setup from it, then takes a view for drawing, reads input and checks the link. Row changes write
 * the setup and recompute the category, so they appear in the next frame's view. A start or a lost
 * link only begins the fade-out; the state changes when the fade is done.
 */
#include "frontend/lobby.h"

#include <algorithm>
#include <cstdio>

#include "audio/sound.h"
#include "core/game_state.h"
#include "frontend/high_scores.h"
#include "frontend/ship_select.h"
#include "frontend/transition.h"
#include "net/state.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "world/game_setup.h"
#include "world/level_script.h"
#include "world/players.h"
#include "world/stages.h"

namespace {

constexpr int32_t kFirstTwoPlayerCategory = 16;
constexpr int32_t kLastTwoPlayerCategory = 39;
constexpr int32_t kMissionTurboCategory = 31;
// Turbo is the fourth difficulty of a category but not a value of the difficulty variable: it is
// held as the turbo flag together with Pilot.
constexpr int32_t kTurboIndex = 3;
constexpr int32_t kBandwidthStep = 10000;
constexpr int32_t kMaxBandwidth = 150000;
constexpr const char* kFirstLevel = "Levels/level1.dat";

struct ModeInfo {
  int32_t gameMode, variant;
  const char* text;
  bool yellow;  // grey otherwise
};
// Indexed by LobbyMode.
constexpr ModeInfo kModes[LMODE_COUNT] = {
    {GM_CLASSIC, 0, "< Classic A >", true},  {GM_CLASSIC, 1, "< Classic B >", false},
    {GM_ENHANCED, 0, "< Enhanced >", false}, {GM_ENHANCED, 1, "< Blitz >", false},
    {GM_MISSION, 0, "< Mission >", true},
};
constexpr const char* kDifficultyTexts[4] = {"< Training >", "< Pilot >", "< Veteran >", "< Turbo >"};
constexpr const char* kShipClassNames[kShipClassCount] = {"A1", "A2", "A3", "B1", "B2", "AB1", "AB2"};

bool hasLink(int32_t mode) { return mode == NM_SERVER || mode == NM_CLIENT; }

// The lobby's category: a client takes the Turbo choice from the link; the category is
// always a two-player one, and Mission has no Turbo.
void keepLobbyCategory(int32_t mode) {
  // The category must be recomputed after the copy, because the checks below and the rows read
  // scoreCategory and not the flag.
  if (mode == NM_CLIENT) {
    turbo = netTurbo;
    updateScoreCategory();
  }
  // Setting two players and recomputing lifts a category below 16 into the range the lobby works
  // with.
  if (scoreCategory < kFirstTwoPlayerCategory) {
    playerCount = 2;
    updateScoreCategory();
  }
  // Stepping the mode from a Turbo choice can land here, so the choice falls back to Veteran
  // before the view is taken.
  if (scoreCategory == kMissionTurboCategory) {
    turbo = 0;
    difficulty = DIFF_VETERAN;
    updateScoreCategory();
  }
}

// The game setup as the rows show it.
void deriveSetupFromCategory(int32_t mode) {
  const int32_t category = lobbyCategory(scoreCategory);
  const ModeInfo& info = kModes[lobbyModeOf(category)];
  gameMode = info.gameMode;
  modeVariant = info.variant;
  const int32_t index = lobbyDifficultyOf(category);
  // Turbo maps to Pilot here, matching what stepDifficulty stores.
  difficulty = index == kTurboIndex ? DIFF_PILOT : index;
  // With a link mode set, the flag is written back from the corrected category, so a Turbo choice
  // dropped for Mission is cleared in netTurbo too.
  if (mode != NM_OFF) netTurbo = index == kTurboIndex ? 1 : 0;
}

// Moves in steps of 10000 and wraps at both ends: right from 150000 gives 10000, left from 10000
// gives 150000.
void stepBandwidth(int direction) {
  const int32_t b = bandwidth;
  if (direction > 0) bandwidth = b >= kMaxBandwidth ? kBandwidthStep : b + kBandwidthStep;
  else bandwidth = b <= kBandwidthStep ? kMaxBandwidth : b - kBandwidthStep;
}

// Right cycles 20, 30, 60 and left the reverse. A rate outside these three becomes 20 on right and
// 60 on left, so one step brings it back into the cycle.
void stepTickRate(int direction) {
  const int32_t rate = tickRate;
  if (direction > 0) tickRate = rate == 20 ? 30 : rate == 30 ? 60 : 20;
  else tickRate = rate == 60 ? 30 : rate == 30 ? 20 : 60;
}

void stepMode(int direction) {
  const int32_t current = lobbyModeOf(lobbyCategory(scoreCategory));
  // Adding LMODE_COUNT keeps the remainder from going negative: left from Classic A is (0 - 1 + 5)
  // % 5 = 4, Mission. The difficulty and the turbo flag are not touched.
  const ModeInfo& next = kModes[(current + direction + LMODE_COUNT) % LMODE_COUNT];
  gameMode = next.gameMode;
  modeVariant = next.variant;
  updateScoreCategory();
}

void stepDifficulty(int direction) {
  const int32_t current = lobbyDifficultyOf(lobbyCategory(scoreCategory));
  const int32_t choices = gameMode == GM_MISSION ? 3 : 4;  // Mission has no Turbo
  // The current index is capped first so that it fits the shorter Mission cycle. Right from
  // Veteran in Mission gives (2 + 1 + 3) % 3 = 0, Training; left from Training elsewhere gives 3,
  // Turbo.
  const int32_t next = (std::min(current, choices - 1) + direction + choices) % choices;
  turbo = next == kTurboIndex ? 1 : 0;
  difficulty = next == kTurboIndex ? DIFF_PILOT : next;
  updateScoreCategory();
}

void changeLobbyValue(int32_t row, int direction) {
  switch (row) {
    case LR_BANDWIDTH: stepBandwidth(direction); break;
    case LR_TICK_RATE: stepTickRate(direction); break;
    case LR_MODE: stepMode(direction); break;
    case LR_DIFFICULTY: stepDifficulty(direction); break;
    default: break;
  }
}

// Shared by the server's start and the client's follow. It sets only the target state and the
// transition; the callers start the fade-out themselves.
void prepareShipsAndCover() {
  for (int32_t i = 0; i < playerCount && i < kShipCount; ++i) playerMng.players[i].meshesDirty = 1;
  transitionOutTime = kTransitionDefaultTime;
  requestCoverAndUncover();
  nextGameState = GS_STAGE_INTRO;
}

void startOnlineRun() {
  prepareShipsAndCover();
  // Cleared first so that a mode other than Mission runs without a level script. In Mission the
  // flag reflects whether the file opened, and the start goes ahead either way.
  levelScriptActive = 0;
  requestSound(SND_MUSIC_AREA1);
  if (gameMode == GM_MISSION) {
    closeLevelScript();
    levelScriptActive = openLevelScript(kFirstLevel) ? 1 : 0;
  }
  // A client waits in watchLobbyLink for this phase. While the server's screen fades out,
  // stepLobbyScreen sets it again every frame.
  netPhase = NP_STARTED;
  screenPhase = SP_FADE_OUT;
}

// The client follows the server into the run; the server owns the level file.
void followServerIntoRun() {
  prepareShipsAndCover();
  requestSound(SND_MUSIC_AREA1);
  screenPhase = SP_FADE_OUT;
}

// Leaving the lobby other than into a run ends the link and frees the port,
// so nothing later runs with the network state of this lobby.
void leaveLobby(int32_t state) {
  stopNetworkThread();
  leaveScreen(state);
}

void moveLobbyCursor(int32_t mode, int direction) {
  // A client has just two stops, "Disconnect" and the second ship's row. The other modes wrap over
  // rows 0 to 6 and so never step onto row 7.
  if (mode == NM_CLIENT) menuCursor = menuCursor == LR_DISCONNECT ? LR_SHIP_2 : LR_DISCONNECT;
  else if (direction < 0) menuCursor = menuCursor <= LR_BANDWIDTH ? LR_DISCONNECT : menuCursor - 1;
  else menuCursor = menuCursor >= LR_DISCONNECT ? LR_BANDWIDTH : menuCursor + 1;
  requestSound(SND_MENU_BLIP2);
}

void readLobbyInput(int32_t mode) {
  if (menuActionFired(MA_UP)) moveLobbyCursor(mode, -1);
  if (menuActionFired(MA_DOWN)) moveLobbyCursor(mode, 1);
  // Only the first four rows hold values. A client's cursor is kept at row 6 or above, so it
  // cannot change the server's choices from here.
  if (menuCursor >= LR_BANDWIDTH && menuCursor <= LR_DIFFICULTY) {
    if (menuActionFired(MA_RIGHT)) changeLobbyValue(menuCursor, 1);
    if (menuActionFired(MA_LEFT)) changeLobbyValue(menuCursor, -1);
  }
  if (menuActionFired(MA_BACK)) leaveLobby(GS_TITLE);
  if (menuActionFired(MA_SELECT)) {
    requestSound(SND_MENU_BLIP);
    // Start needs a connected client, which NM_SERVER stands for, and a startable choice. Select
    // on any other row but "Disconnect" only makes the sound.
    if (menuCursor == LR_START && mode == NM_SERVER && lobbyChoiceStartable(lobbyCategory(scoreCategory)))
      startOnlineRun();
    else if (menuCursor == LR_DISCONNECT)
      leaveLobby(GS_MULTIPLAYER_TYPE);
  }
}

// A client follows the server's start; a machine whose link has ended leaves.
// A server passes NM_OFF on its way back to listening: it leaves only once its
// thread has really ended.
void watchLobbyLink() {
  // Once a fade-out runs, its target is settled. Without this return a client would request the
  // transition again every frame, and a link ending during the fade would replace the run with the
  // multiplayer menu.
  if (screenPhase == SP_FADE_OUT) return;
  // Read afresh, as the input handled just before may have stopped the network thread.
  const int32_t mode = netMode;
  if (mode == NM_CLIENT && netPhase == NP_STARTED) followServerIntoRun();
  else if (mode == NM_OFF && !networkThreadRunning()) leaveLobby(GS_MULTIPLAYER_TYPE);
}

void handOverLobby() {
  const int32_t next = nextGameState;
  // The multiplayer type menu opens on its second row, other states on their first.
  handOverScreen(next, next == GS_MULTIPLAYER_TYPE ? 2 : 1);
  // The reset comes after the hand-over, so gameState already names the stage intro when it runs.
  if (next == GS_STAGE_INTRO) resetGame();
}

// Drawing.

constexpr PanelShape kLobbyPanel = {0.1f, 0.072f, 0.065f, 0.8f};
constexpr TextColour kInertColour = {128, 128, 128};
constexpr TextColour kShip1StatColour = {190, 255, 190};
constexpr TextColour kShip2StatColour = {190, 190, 255};
constexpr float kRowsU = -0.15f;
// Both tables are indexed by LobbyRow. "Start Game" and "Disconnect" lie below the ship rows, and
// the last entry puts ship 2 level with ship 1 at 0.45.
constexpr float kRowV[8] = {0.64f, 0.61f, 0.56f, 0.51f, 0.45f, 0.3f, 0.25f, 0.45f};
constexpr float kMarkerU[8] = {-0.18f, -0.18f, -0.19f, -0.19f, -0.3f, -0.19f, -0.19f, -0.02f};
constexpr float kStatV[3] = {0.41f, 0.38f, 0.35f};

struct ShipColumns {
  float shipU, namesU, firstStatsU, secondStatsU;
  TextColour colour;
};
constexpr ShipColumns kShipColumns[2] = {
    {-0.26f, -0.47f, -0.24f, -0.12f, kShip1StatColour},
    {0.02f, 0.28f, 0.04f, 0.16f, kShip2StatColour},
};

void printValue(float u, float v, const char* format, int32_t value) {
  printText(smallFont, toScreenX(u), toScreenY(v), format, static_cast<int>(value));
}

void drawShipStats(int32_t player, int32_t shipClass) {
  const ShipColumns& columns = kShipColumns[player];
  ShipClassInfo info;
  getShipClassInfo(shipClass, info);
  setTextColour(columns.colour, 255);
  for (int i = 0; i < 3; ++i) printMenuLine(smallFont, columns.namesU, kStatV[i], info.specials[i]);
  printValue(columns.firstStatsU, kStatV[0], "Speed: %1i", info.speed);
  printValue(columns.firstStatsU, kStatV[1], "Armor: %1i", info.armor);
  printValue(columns.firstStatsU, kStatV[2], "Power: %1i", info.power);
  printValue(columns.secondStatsU, kStatV[0], "Refire: %1i", info.refire);
  printValue(columns.secondStatsU, kStatV[1], "Charge: %1i", info.charge);
}

void drawSettingRows(const LobbyView& view) {
  const int32_t alpha = view.screen.alpha;
  char line[64];
  setTextColour(kPromptColour, alpha);
  if (view.mode == NM_LISTENING) printMenuCentred(smallFont, 0.68f, "Waiting for client...");
  formatBandwidthRow(line, sizeof line, view.bandwidth);
  printMenuLine(smallFont, kRowsU, kRowV[LR_BANDWIDTH], line);
  formatTickRateRow(line, sizeof line, view.tickRate);
  printMenuLine(smallFont, kRowsU, kRowV[LR_TICK_RATE], line);
  setTextColour(kModes[lobbyModeOf(view.category)].yellow ? kPromptColour : kInertColour, alpha);
  printMenuLine(normalFont, kRowsU, kRowV[LR_MODE], lobbyModeText(view.category));
  const bool turboShown = lobbyDifficultyOf(view.category) == kTurboIndex;
  setTextColour(turboShown ? kInertColour : kPromptColour, alpha);
  printMenuLine(normalFont, kRowsU, kRowV[LR_DIFFICULTY], lobbyDifficultyText(view.category));
}

void drawShipRows(const LobbyView& view) {
  // The second ship's class counts only while a link exists. Without one its row reads "N/A" and
  // its stats are left out.
  const bool link = hasLink(view.mode);
  char line[32];
  setTextColour(kInertColour, view.screen.alpha);
  formatShipRow(line, sizeof line, 0, view.shipClass[0], true);
  printMenuLine(normalFont, kShipColumns[0].shipU, kRowV[LR_SHIP_1], line);
  formatShipRow(line, sizeof line, 1, view.shipClass[1], link);
  printMenuLine(normalFont, kShipColumns[1].shipU, kRowV[LR_SHIP_2], line);
  drawShipStats(0, view.shipClass[0]);
  if (link) drawShipStats(1, view.shipClass[1]);
}

void drawLobbyTexts(const LobbyView& view) {
  const int32_t alpha = view.screen.alpha;
  setTextColour(kHeadingColour, alpha);
  printMenuCentred(normalFont, 0.78f, "NX2 Online Server");
  printMenuCentred(normalFont, 0.73f, "Select Game Options");
  drawSettingRows(view);
  drawShipRows(view);
  // Start is hidden on a client or while connecting. A listening machine shows it in grey, and it
  // lights up under the same conditions that readLobbyInput checks.
  if (view.mode != NM_CLIENT && view.mode != NM_CONNECTING) {
    const bool startable = view.mode == NM_SERVER && lobbyChoiceStartable(view.category);
    setTextColour(startable ? kItemColour : kInertColour, alpha);
    printMenuLine(normalFont, kRowsU, kRowV[LR_START], "Start Game");
  }
  setTextColour(kItemColour, alpha);
  printMenuLine(normalFont, kRowsU, kRowV[LR_DISCONNECT], "Disconnect");
  setTextColour(kPromptColour, alpha);
  printMenuCentred(normalFont, 0.15f, "Use arrow keys");
  printMenuCentred(normalFont, 0.1f, "to select options");
  printText(smallFont, kCentred, toScreenY(0.025f), "Using port %s", netPort);
  const int32_t cursor = view.screen.cursor;
  if (cursor >= LR_BANDWIDTH && cursor <= LR_SHIP_2) {
    setTextColour(kItemColour, alpha);
    // The first two rows are printed in the small font, so their marker is too.
    printMenuLine(cursor <= LR_TICK_RATE ? smallFont : normalFont, kMarkerU[cursor], kRowV[cursor], kCursorMarker);
  }
}

}  // namespace

int32_t lobbyCategory(int32_t category) {
  return std::clamp(category, kFirstTwoPlayerCategory, kLastTwoPlayerCategory);
}

// Each mode takes a block of four categories except Mission, which takes 28 to 35. Blitz follows
// from 36, so the category order differs from the order of LobbyMode and the result cannot be
// computed by division.
int32_t lobbyModeOf(int32_t category) {
  const int32_t c = lobbyCategory(category);
  if (c <= 19) return LMODE_CLASSIC_A;
  if (c <= 23) return LMODE_CLASSIC_B;
  if (c <= 27) return LMODE_ENHANCED;
  if (c <= 35) return LMODE_MISSION;
  return LMODE_BLITZ;
}

// Works because every mode's block starts at a multiple of four: 30 % 4 = 2 is Veteran, 31 is
// Turbo.
int32_t lobbyDifficultyOf(int32_t category) { return lobbyCategory(category) % 4; }

const char* lobbyModeText(int32_t category) { return kModes[lobbyModeOf(category)].text; }

const char* lobbyDifficultyText(int32_t category) { return kDifficultyTexts[lobbyDifficultyOf(category)]; }

bool lobbyChoiceStartable(int32_t category) {
  const int32_t mode = lobbyModeOf(category);
  return mode != LMODE_CLASSIC_B && mode != LMODE_ENHANCED && lobbyDifficultyOf(category) != kTurboIndex;
}

void formatBandwidthRow(char* out, int size, int32_t bytesPerSecond) {
  // The format adds a fixed zero after the number, so dividing by 10000 shows tens of kB/s: 150000
  // prints as 15 and then 0, read as 150.
  std::snprintf(out, static_cast<size_t>(size), "< Max Bandwidth: %3i0 kB/s >", static_cast<int>(bytesPerSecond / 10000));
}

void formatTickRateRow(char* out, int size, int32_t rate) {
  std::snprintf(out, static_cast<size_t>(size), "< Tick Rate: %2i Hz >", static_cast<int>(rate));
}

void formatShipRow(char* out, int size, int32_t player, int32_t shipClass, bool known) {
  // The range check guards the name table, so a class outside 0 to 6 prints "N/A" like an unknown
  // ship.
  const bool named = known && shipClass >= 0 && shipClass < kShipClassCount;
  std::snprintf(out, static_cast<size_t>(size), "<P%i Ship: %s>", static_cast<int>(player + 1),
                named ? kShipClassNames[shipClass] : "N/A");
}

LobbyView stepLobbyScreen() {
  // One reading of the mode serves the phase, the category, the view and the input, so these agree
  // within the frame even if netMode changes meanwhile.
  const int32_t mode = netMode;
  stepScreenFade();
  // The server's fade drives the phase: fading in announces the lobby, fading out the start. The
  // active phase leaves it as it is.
  if (mode == NM_SERVER) {
    if (screenPhase == SP_FADE_IN) setNetPhase(NP_LOBBY);
    else if (screenPhase == SP_FADE_OUT) setNetPhase(NP_STARTED);
  }
  updateScreenAlpha();
  keepLobbyCategory(mode);
  deriveSetupFromCategory(mode);
  // Pulls a client's cursor off the server's rows before the view is taken and input is read.
  if (mode == NM_CLIENT && menuCursor < LR_DISCONNECT) menuCursor = LR_DISCONNECT;
  const PlayerObj* ships = playerMng.players;
  // Taken after the category is corrected but before input, so drawing never sees a half-applied
  // change.
  const LobbyView view = {captureScreenView(), mode, lobbyCategory(scoreCategory), bandwidth, tickRate,
                          {ships[0].shipClass, ships[1].shipClass}};
  if (screenPhase == SP_ACTIVE) readLobbyInput(mode);
  watchLobbyLink();
  if (screenFadeOutDone()) handOverLobby();
  return view;
}

void drawLobbyScreen(const LobbyView& view) {
  beginScreen();
  drawScreenPanel(kLobbyPanel, view.screen);
  beginScreenTexts();
  drawLobbyTexts(view);
  endScreenTexts();
  endScreen();
}

void runLobbyScreen() { drawLobbyScreen(stepLobbyScreen()); }
