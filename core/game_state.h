// The game-state table: which screen or play phase runs this frame.
#pragma once
#include <cstdint>

enum GameState {
  GS_NET_CONNECT = -14,
  GS_NET_LOBBY = -13,
  GS_MULTIPLAYER_TYPE = -12,
  GS_KEY_BIND = -11,
  GS_LEVEL_SELECT = -10,
  GS_ONLINE_NAME = -9,
  GS_WORLD_LEADERBOARD = -8,
  GS_SETUP_CONTROLS = -7,
  GS_SHIP_SELECT = -6,
  GS_QUIT_CONFIRM = -5,
  GS_CREDITS = -4,
  GS_HIGH_SCORES = -3,
  GS_MODE_SELECT = -2,
  GS_CONFIG = -1,
  GS_TITLE = 0,
  GS_HELP = 1,
  GS_DIFFICULTY = 2,
  GS_PLAYING = 3,
  GS_PAUSED = 4,
  GS_STAGE_INTRO = 5,
  GS_STAGE_CLEAR = 6,
  GS_FLY_OFF = 7,
  GS_GAME_OVER_EXPLOSION = 8,
  GS_GAME_OVER = 9,
  GS_ATTRACT = 10,
};

extern int32_t gameState;
extern uint8_t quitRequested;  // ends the main loop at its next pass

// Menu-like states: the backdrop turns towards the viewer and the tunnel runs.
inline bool isMenuLikeState(int32_t state) { return state < GS_PLAYING || state == GS_STAGE_CLEAR; }
