// The way into a two-player game: the multiplayer type screen (a local game on
// this computer, or online as the server or a client) and the client's connect
// screen, where the server's address is typed.
#pragma once
#include <cstdint>

#include "frontend/menu.h"

void runMultiplayerTypeScreen();
void runConnectScreen();

// 1: "Multiplayer Type" (Local, Online, Back); 2: "Online Multiplayer"
// (Server, Client, Back). Kept across visits.
enum MultiplayerTypePage { MTP_TYPE = 1, MTP_ONLINE = 2 };
extern int32_t multiplayerTypePage;

// The typed server address: digits and '.', at most 15 characters. It lives
// for the run, so a second visit shows the last address; the client thread
// gets a copy of it.
constexpr int kServerAddressLength = 15;
extern char serverAddressText[kServerAddressLength + 1];
// Frame units left of a connection attempt; 600 while none runs.
extern float connectTimeout;
// The last attempt failed; cleared while the screen fades in and on a cancel.
extern bool connectFailed;

constexpr float kConnectTimeout = 600.0f;

// Player 2 has an input device, so a local game can start.
bool playerTwoHasDevice();

// The address field's keys of one frame: main-row and keypad digits and
// points append, Backspace and Delete remove the last character. Each key's
// byte is cleared.
void readServerAddressKeys();

struct MultiplayerTypeView {
  ScreenView screen;
  int32_t page;
  bool localEnabled;
  int32_t listenFailure;  // ListenFailure: why the last server could not listen
};
MultiplayerTypeView stepMultiplayerTypeScreen();
void drawMultiplayerTypeScreen(const MultiplayerTypeView& view);

struct ConnectView {
  ScreenView screen;
  int32_t mode;  // netMode as the frame saw it
  bool failed;
  char address[kServerAddressLength + 1];
};
ConnectView stepConnectScreen();
void drawConnectScreen(const ConnectView& view);
