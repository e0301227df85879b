/*
 * Runs two menu screens: the choice of local or online play with its server and client page, and
 * the address entry with the wait for a connection. Both capture what they draw before input acts.
 * The connect screen follows the network thread through netMode, read once a frame: while it is
 * off the address can be edited and an attempt started, while connecting a time-out runs and Back
 * cancels, and once connected the screen leaves for the lobby. connectAttempt tells a thread that
 * quit by itself from one stopped here.
 */
#include "frontend/multiplayer_screens.h"

#include <cstring>
#include <string>

#include "audio/sound.h"
#include "core/game_state.h"
#include "frontend/high_scores.h"
#include "frontend/mode_menu.h"
#include "net/state.h"
#include "platform/input.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "world/game_setup.h"
#include "world/players.h"

int32_t multiplayerTypePage = MTP_TYPE;
// The extra byte holds the terminator.
char serverAddressText[kServerAddressLength + 1] = "";
float connectTimeout = kConnectTimeout;
bool connectFailed = false;

namespace {

// A client thread started here that has not yet connected or been given up.
bool connectAttempt = false;

constexpr int32_t kTypeRows = 3;
constexpr int32_t kServerLobbyCategory = 29;  // two players, Mission, Pilot
constexpr TextColour kInertColour = {128, 128, 128};
constexpr TextColour kFailureColour = {255, 64, 0};

// Keys of the address field.
constexpr int kVkNumpad0 = 0x60;
constexpr int kVkDecimal = 0x6E;
constexpr int kVkPeriod = 0xBE;

// Multiplayer type screen.

// Wide enough to hold "Player 2 controls not configured!" beside "Local".
constexpr PanelShape kTypePanel = {-0.47f, 0.135f, 0.028f, 0.8f};
constexpr float kTypeTitleV = 0.475f;
constexpr float kTypeRowsU = -0.06f;
constexpr float kTypeMarkerU = -0.1f;
constexpr float kTypeRowV[kTypeRows] = {0.425f, 0.375f, 0.3f};
// Below the row's description lines.
constexpr float kListenFailureV = 0.08f;

struct InfoLine {
  const char* text;  // null: no line
  float u, v;
};
struct RowInfo {
  InfoLine lines[2];
};
// By page and row; row 3 ("Back") has none.
constexpr RowInfo kTypeInfo[2][2] = {
    {{{{"-Play locally on the same computer", -0.3f, 0.2f}, {nullptr, 0.0f, 0.0f}}},
     {{{"-Play online with another player", -0.27f, 0.2f}, {"over the internet or LAN", -0.24f, 0.15f}}}},
    {{{{"-Starts a listen server for clients to join", -0.36f, 0.2f},
       {"-The server can set the game mode options", -0.36f, 0.15f}}},
     {{{"-Allows you to join a server", -0.22f, 0.2f}, {nullptr, 0.0f, 0.0f}}}},
};

void openTypePage(int32_t page, int32_t cursor) {
  multiplayerTypePage = page;
  menuCursor = cursor;
  // selectTypeRow has already set the fade-out when it calls this; without the reset the page
  // change would fade the whole screen out.
  screenPhase = SP_ACTIVE;
}

void giveBothShipsTheDefaultClass() {
  playerMng.players[0].shipClass = SC_A3;
  playerMng.players[1].shipClass = SC_A3;
}

void selectTypeRow() {
  requestSound(SND_MENU_BLIP);
  // Leaving is the default. The choices that stay on the screen, a page change or a server that
  // fails to start, set SP_ACTIVE again.
  screenPhase = SP_FADE_OUT;
  const bool typePage = multiplayerTypePage == MTP_TYPE;
  switch (menuCursor) {
    case 1:
      if (typePage) {
        // Without a device for player 2 the row leads to the control setup instead of the mode
        // menu.
        if (!playerTwoHasDevice()) {
          nextGameState = GS_SETUP_CONTROLS;
        } else {
          modeMenuPage = MMP_TOP;
          playerCount = 2;
          nextGameState = GS_MODE_SELECT;
        }
      } else if (startServerThread()) {
        nextGameState = GS_NET_LOBBY;
        scoreCategory = kServerLobbyCategory;
      } else {
        screenPhase = SP_ACTIVE;  // the port is taken: the page says so and stays
      }
      break;
    case 2:
      giveBothShipsTheDefaultClass();
      if (typePage) openTypePage(MTP_ONLINE, 1);
      else nextGameState = GS_NET_CONNECT;
      break;
    default:
      if (typePage) nextGameState = GS_TITLE;
      else openTypePage(MTP_TYPE, 2);
      // Back to row 2, "Online", from which this page was opened.
      break;
  }
}

void readTypeInput() {
  moveMenuCursor(kTypeRows);
  // Both actions are taken before either acts, so the keys of both are cleared even when Select
  // changes the page.
  const bool select = menuActionFired(MA_SELECT);
  const bool back = menuActionFired(MA_BACK);
  // Cleared before selectTypeRow runs, so that a failure recorded by a new start is kept.
  if (select || back) listenFailure = LF_NONE;  // the player has read it
  if (select) selectTypeRow();
  if (back) {
    if (multiplayerTypePage == MTP_TYPE) leaveScreen(GS_TITLE);
    else openTypePage(MTP_TYPE, 2);
  }
}

void handOverTypeScreen() {
  const int32_t next = nextGameState;
  // The title and the lobby open on row 2, other screens on row 1.
  handOverScreen(next, next == GS_TITLE || next == GS_NET_LOBBY ? 2 : 1);
}

void drawTypeTexts(const MultiplayerTypeView& view) {
  const int32_t alpha = view.screen.alpha;
  const bool typePage = view.page == MTP_TYPE;
  const int32_t cursor = view.screen.cursor;
  setTextColour(kHeadingColour, alpha);
  printMenuCentred(normalFont, kTypeTitleV, typePage ? "Multiplayer Type" : "Online Multiplayer");
  // "Local" turns grey without a second device but can still be chosen, as it then opens the
  // control setup.
  setTextColour(typePage && !view.localEnabled ? kInertColour : kItemColour, alpha);
  printMenuLine(normalFont, kTypeRowsU, kTypeRowV[0], typePage ? "Local" : "Server");
  setTextColour(kItemColour, alpha);
  printMenuLine(normalFont, kTypeRowsU, kTypeRowV[1], typePage ? "Online" : "Client");
  printMenuLine(normalFont, kTypeRowsU, kTypeRowV[2], "Back");
  if (!typePage && view.listenFailure != LF_NONE) {
    setTextColour(kFailureColour, alpha);
    const std::string line = view.listenFailure == LF_IN_USE ? "Port " + std::string(netPort) + " is in use"
                                                             : "Cannot listen on port " + std::string(netPort);
    printMenuCentred(normalFont, kListenFailureV, line.c_str());
    setTextColour(kItemColour, alpha);
  }
  // Keeps the table lookups below in range when the shared cursor holds another screen's row.
  if (cursor < 1 || cursor > kTypeRows) return;
  printMenuLine(normalFont, kTypeMarkerU, kTypeRowV[cursor - 1], kCursorMarker);
  if (typePage && cursor == 1 && !view.localEnabled) {
    setTextColour(kHeadingColour, alpha);
    printMenuLine(smallFont, 0.07f, kTypeRowV[0], "Player 2 controls not configured!");
  }
  if (cursor > 2) return;
  setTextColour(kPromptColour, alpha);
  for (const InfoLine& line : kTypeInfo[typePage ? 0 : 1][cursor - 1].lines)
    if (line.text) printMenuLine(normalFont, line.u, line.v, line.text);
}

// Connect screen.

constexpr PanelShape kConnectPanel = {0.1f, 0.06f, 0.045f, 0.8f};

void appendAddressChar(char c) {
  const size_t length = std::strlen(serverAddressText);
  // Characters beyond the limit are dropped. Below it, the new terminator lands at the last byte
  // of the array at most.
  if (length >= static_cast<size_t>(kServerAddressLength)) return;
  serverAddressText[length] = c;
  serverAddressText[length + 1] = '\0';
}

// True when the key was down; its byte is cleared.
bool takeKey(int key) {
  if (!keyDown[key]) return false;
  // One press gives one character: the key does not count again until its byte is set anew.
  keyDown[key] = 0;
  return true;
}

// The attempt ends: by the time-out or the player's cancel (the thread is
// stopped), or by the thread itself giving up.
void watchConnectAttempt(int32_t mode) {
  if (mode == NM_OFF) {
    // Refilled while no connection is under way, so each attempt starts with the full time.
    connectTimeout = kConnectTimeout;
    // Both conditions matter. Just after the start netMode can still read NM_OFF while the thread
    // is running, and that is no failure.
    if (connectAttempt && !networkThreadRunning()) {
      // The thread gave up before the time-out (ten refused attempts take a
      // few seconds): the player still learns it failed.
      connectAttempt = false;
      connectFailed = true;
      closeNetworkThreadHandle();
    }
    return;
  }
  if (mode == NM_CLIENT) {
    // The attempt has succeeded, so a later return to NM_OFF is not reported as a failed connect.
    connectAttempt = false;
    return;
  }
  if (mode != NM_CONNECTING) return;
  connectTimeout -= screenDelta;
  if (connectTimeout > 0.0f) return;
  connectAttempt = false;
  stopNetworkThread();
  connectFailed = true;
}

void readConnectInput(int32_t mode) {
  // Works from the mode read at the start of the frame, the same value watchConnectAttempt and the
  // view use, as the network thread may change netMode meanwhile.
  if (mode == NM_OFF) {
    readServerAddressKeys();
    // Back is tested first: pressed together with Select it leaves, and no thread is started.
    if (menuActionFired(MA_BACK)) {
      leaveScreen(GS_MULTIPLAYER_TYPE);
    } else if (menuActionFired(MA_SELECT)) {
      // This sets only the target. The fade-out begins later, when the mode has become NM_CLIENT;
      // an empty address gives just the blip.
      nextGameState = GS_NET_LOBBY;
      requestSound(SND_MENU_BLIP);
      if (serverAddressText[0] != '\0') {
        connectFailed = false;
        connectAttempt = true;
        startClientThread(serverAddressText);
      }
    }
  } else if (mode == NM_CONNECTING) {
    if (menuActionFired(MA_BACK)) {
      // Cleared along with connectFailed, so the NM_OFF seen after a cancel does not show up as
      // "Failed to connect".
      connectAttempt = false;
      stopNetworkThread();
      connectFailed = false;
    }
  } else if (mode == NM_CLIENT) {
    // No key is needed: being connected is enough to move on.
    leaveScreen(GS_NET_LOBBY);
  }
}

void drawConnectTexts(const ConnectView& view) {
  const int32_t alpha = view.screen.alpha;
  setTextColour(kHeadingColour, alpha);
  printMenuCentred(normalFont, 0.675f, "Connect to Server");
  if (view.mode == NM_OFF) printMenuCentred(normalFont, 0.625f, "Type IP Address");
  setTextColour(kPromptColour, alpha);
  // The underscore after the address serves as a text cursor.
  printText(normalFont, toScreenX(-0.15f), toScreenY(0.4f), "%s_", view.address);
  if (view.mode == NM_OFF && view.failed) {
    setTextColour(kFailureColour, alpha);
    printMenuCentred(normalFont, 0.55f, "Failed to connect");
    printMenuCentred(normalFont, 0.5f, "to server");
    setTextColour(kPromptColour, alpha);
  }
  if (view.mode == NM_CONNECTING) printMenuCentred(normalFont, 0.5f, "Connecting to server...");
  if (view.mode == NM_OFF) printMenuCentred(normalFont, 0.25f, "Press Enter/Fire1 to Connect");
  printMenuCentred(normalFont, 0.2f, "Press Esc/Fire2 to Cancel");
}

}  // namespace

bool playerTwoHasDevice() { return playerControls[1].device != -1; }

void readServerAddressKeys() {
  // Keys that are down in the same frame are taken in digit order, then the dots, then deletion.
  // With 1, the period and Backspace down at once, "1." is appended and the dot removed again,
  // leaving "1".
  for (int digit = 0; digit <= 9; ++digit) {
    if (takeKey('0' + digit)) appendAddressChar(static_cast<char>('0' + digit));
    if (takeKey(kVkNumpad0 + digit)) appendAddressChar(static_cast<char>('0' + digit));
  }
  if (takeKey(kVkPeriod)) appendAddressChar('.');
  if (takeKey(kVkDecimal)) appendAddressChar('.');
  // Both keys are taken before they are combined; a direct || would skip Delete and leave its byte
  // to erase a second character in the next frame.
  const bool back = takeKey(VK_BACK);
  const bool del = takeKey(VK_DELETE);
  if (back || del) {
    const size_t length = std::strlen(serverAddressText);
    if (length > 0) serverAddressText[length - 1] = '\0';
  }
}

MultiplayerTypeView stepMultiplayerTypeScreen() {
  stepScreenFade();
  updateScreenAlpha();
  // The device check and the listen failure are captured too, so a frame in which Select clears
  // the failure still draws it.
  const MultiplayerTypeView view = {captureScreenView(), multiplayerTypePage, playerTwoHasDevice(), listenFailure};
  if (screenPhase == SP_ACTIVE) readTypeInput();
  if (screenFadeOutDone()) handOverTypeScreen();
  return view;
}

void drawMultiplayerTypeScreen(const MultiplayerTypeView& view) {
  beginScreen();
  drawScreenPanel(kTypePanel, view.screen);
  beginScreenTexts();
  drawTypeTexts(view);
  endScreenTexts();
  endScreen();
}

void runMultiplayerTypeScreen() { drawMultiplayerTypeScreen(stepMultiplayerTypeScreen()); }

ConnectView stepConnectScreen() {
  stepScreenFade();
  // A message from an earlier visit is dropped during the fade-in. This stands before
  // watchConnectAttempt, so a failure found in this frame is kept.
  if (screenPhase == SP_FADE_IN) connectFailed = false;
  updateScreenAlpha();
  const int32_t mode = netMode;
  // Runs before the view is captured, so a failure is drawn in the frame that finds it.
  watchConnectAttempt(mode);
  ConnectView view = {captureScreenView(), mode, connectFailed, {}};
  // Copies as many bytes as the view's field holds, so that field may not be larger than
  // serverAddressText.
  std::memcpy(view.address, serverAddressText, sizeof view.address);
  if (screenPhase == SP_ACTIVE) readConnectInput(mode);
  // Cancelling returns to row 2, which is "Client" on the online page.
  if (screenFadeOutDone()) handOverScreen(nextGameState, nextGameState == GS_MULTIPLAYER_TYPE ? 2 : 1);
  return view;
}

void drawConnectScreen(const ConnectView& view) {
  beginScreen();
  drawScreenPanel(kConnectPanel, view.screen);
  beginScreenTexts();
  drawConnectTexts(view);
  endScreenTexts();
  endScreen();
}

void runConnectScreen() { drawConnectScreen(stepConnectScreen()); }
