// The server lobby: where both machines of an online game wait before a run.
//
// The server sets the send rate, the tick rate, the mode and the difficulty
// and starts the game; the client shows the same choices as the server's
// messages bring them and follows it into the run. The mode and difficulty are
// held as the two-player score category; both ships show their class and stats.
#pragma once
#include <cstdint>

#include "frontend/menu.h"

void runLobbyScreen();

// The rows, numbered from 0 as menuCursor holds them in the lobby.
enum LobbyRow {
  LR_BANDWIDTH = 0,
  LR_TICK_RATE = 1,
  LR_MODE = 2,
  LR_DIFFICULTY = 3,
  LR_SHIP_1 = 4,
  LR_START = 5,
  LR_DISCONNECT = 6,
  LR_SHIP_2 = 7,
};

// The modes in the order Right steps through them.
enum LobbyMode { LMODE_CLASSIC_A = 0, LMODE_CLASSIC_B, LMODE_ENHANCED, LMODE_BLITZ, LMODE_MISSION, LMODE_COUNT };

// The two-player categories the lobby knows (16..39); any other value is
// taken as the nearest of them.
int32_t lobbyCategory(int32_t category);
int32_t lobbyModeOf(int32_t category);
// 0 Training, 1 Pilot, 2 Veteran, 3 Turbo.
int32_t lobbyDifficultyOf(int32_t category);
const char* lobbyModeText(int32_t category);
const char* lobbyDifficultyText(int32_t category);
// The choice can be started in this edition: not Classic B, Enhanced or Turbo.
bool lobbyChoiceStartable(int32_t category);
// "< Max Bandwidth: %3i0 kB/s >" and "< Tick Rate: %2i Hz >".
void formatBandwidthRow(char* out, int size, int32_t bytesPerSecond);
void formatTickRateRow(char* out, int size, int32_t rate);
// Row 4 and row 7: "<P1 Ship: A3>"; "N/A" for a ship without a known class.
void formatShipRow(char* out, int size, int32_t player, int32_t shipClass, bool known);

struct LobbyView {
  ScreenView screen;
  int32_t mode;      // netMode as the frame saw it
  int32_t category;  // lobbyCategory of scoreCategory
  int32_t bandwidth;
  int32_t tickRate;
  int32_t shipClass[2];
};

// The decisions of one frame (fade, the link's phase, the category, input,
// the link watch, hand-over).
LobbyView stepLobbyScreen();
void drawLobbyScreen(const LobbyView& view);
