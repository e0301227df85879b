/*
 * Walks the multiplayer type screen and the connect screen through their step functions, without
 * drawing. A test enters a screen in its active phase, sets key bytes or netMode, steps frames,
 * and reads the globals the screen leaves: page, cursor, phase, next state, address text and
 * connection flags. Where a target screen matters, the fade-out is run to its end, since gameState
 * and the new cursor change only at the hand-over. Connection progress is imitated by writing
 * netMode directly, so the attempts here need no server.
 */
#include "frontend/multiplayer_screens.h"

#include <cstring>
#include <string>
#include <vector>

#include "frontend/high_scores.h"
#include "menu_flow.h"
#include "net/state.h"

namespace {

class MultiplayerScreensTest : public MenuFlowTest {
 protected:
  // Runs again before each table row, so rows do not depend on each other. The base set-up comes
  // first because it writes playerCount and modeMenuPage itself. Category 17 and the mission page
  // serve as marks: a test can tell whether a screen changed them.
  void SetUp() override {
    MenuFlowTest::SetUp();
    netMode = NM_OFF;
    multiplayerTypePage = MTP_TYPE;
    serverAddressText[0] = '\0';
    connectTimeout = kConnectTimeout;
    connectFailed = false;
    playerCount = 2;  // as the title's "Multiplayer" leaves it
    scoreCategory = 17;
    modeMenuPage = MMP_MISSION;
  }
  // Ends the network thread after each test, so that it cannot change netMode during the next one.
  void TearDown() override { stopNetworkThread(); }
};

void typeFrame() { stepMultiplayerTypeScreen(); }
void connectFrame() { stepConnectScreen(); }

// Marks a table field as "not changed by this frame". For the next state it means the field is not
// compared at all.
constexpr int32_t kSame = -99;

TEST_F(MultiplayerScreensTest, TypeScreenRowsAndPages) {
  // The first four fields set up the frame and the rest are what it must leave behind.
  struct Case {
    int32_t page, cursor;
    int key;
    bool device;  // player 2 has an input device
    int32_t page2, cursor2, phase, next, players, category, modePage;
  };
  const Case cases[] = {
      // Local: the mode menu for two players, or the controls setup without a second device.
      {MTP_TYPE, 1, VK_RETURN, true, MTP_TYPE, 1, SP_FADE_OUT, GS_MODE_SELECT, 2, kSame, MMP_TOP},
      {MTP_TYPE, 1, VK_RETURN, false, MTP_TYPE, 1, SP_FADE_OUT, GS_SETUP_CONTROLS, kSame, kSame, kSame},
      // Online opens its page in place; Back on it returns to "Online".
      {MTP_TYPE, 2, VK_RETURN, false, MTP_ONLINE, 1, SP_ACTIVE, kSame, kSame, kSame, kSame},
      {MTP_ONLINE, 3, VK_RETURN, false, MTP_TYPE, 2, SP_ACTIVE, kSame, kSame, kSame, kSame},
      {MTP_ONLINE, 1, VK_ESCAPE, false, MTP_TYPE, 2, SP_ACTIVE, kSame, kSame, kSame, kSame},
      // Client; Back and Escape on the first page lead to the title.
      {MTP_ONLINE, 2, VK_RETURN, false, MTP_ONLINE, 2, SP_FADE_OUT, GS_NET_CONNECT, kSame, kSame, kSame},
      {MTP_TYPE, 3, VK_RETURN, true, MTP_TYPE, 3, SP_FADE_OUT, GS_TITLE, kSame, kSame, kSame},
      {MTP_TYPE, 2, VK_ESCAPE, true, MTP_TYPE, 2, SP_FADE_OUT, GS_TITLE, kSame, kSame, kSame},
      // Cursor moves wrap over the three rows.
      {MTP_TYPE, 1, VK_UP, true, MTP_TYPE, 3, SP_ACTIVE, kSame, kSame, kSame, kSame},
      {MTP_ONLINE, 3, VK_DOWN, true, MTP_ONLINE, 1, SP_ACTIVE, kSame, kSame, kSame, kSame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " row " << c.cursor << " key " << c.key);
    SetUp();
    enter(GS_MULTIPLAYER_TYPE, c.cursor);
    multiplayerTypePage = c.page;
    // Starts from one player, unlike the fixture's two, so that the 2 set by "Local" shows up as a
    // change.
    playerCount = 1;
    playerControls[1].device = c.device ? 0 : -1;
    playerMng.players[0].shipClass = SC_A1;
    pressAndStep(c.key, typeFrame);
    EXPECT_EQ(multiplayerTypePage, c.page2);
    EXPECT_EQ(menuCursor, c.cursor2);
    EXPECT_EQ(screenPhase, c.phase);
    if (c.next != kSame) {
      EXPECT_EQ(nextGameState, c.next);
    }
    EXPECT_EQ(playerCount, c.players == kSame ? 1 : c.players);
    EXPECT_EQ(scoreCategory, c.category == kSame ? 17 : c.category);
    EXPECT_EQ(modeMenuPage, c.modePage == kSame ? MMP_MISSION : c.modePage);
    EXPECT_EQ(soundRequested(SND_MENU_BLIP), c.key == VK_RETURN);
    // Online and Client give both ships the default class.
    const bool online = c.key == VK_RETURN && c.cursor == 2;
    EXPECT_EQ(playerMng.players[0].shipClass, online ? SC_A3 : SC_A1);
  }
}

// The cursor is set for the screen being entered: leaving for the title from row 3 lands on row 2,
// not on row 3.
TEST_F(MultiplayerScreensTest, TypeScreenHandsOverWithTheCursorsOfItsTargets) {
  struct Case {
    int32_t page, row, next, cursor;
  };
  for (const Case& c : {Case{MTP_TYPE, 3, GS_TITLE, 2}, Case{MTP_ONLINE, 2, GS_NET_CONNECT, 1},
                        Case{MTP_TYPE, 1, GS_MODE_SELECT, 1}}) {
    SetUp();
    enter(GS_MULTIPLAYER_TYPE, c.row);
    multiplayerTypePage = c.page;
    // Without a device for player 2, "Local" would lead to the controls setup instead of the mode
    // menu.
    playerControls[1].device = 0;
    pressAndStep(VK_RETURN, typeFrame);
    const int frames = finishFadeOut(typeFrame);
    EXPECT_GE(frames, 10);
    EXPECT_EQ(gameState, c.next);
    EXPECT_EQ(menuCursor, c.cursor);
    EXPECT_EQ(multiplayerTypePage, c.page);  // remembered for the next visit
  }
}

constexpr int kPad0 = 0x60, kDecimal = 0x6E, kPeriod = 0xBE;

// Digits count from the main row and from the number pad, whose ten codes follow on from kPad0,
// and the point has two keys as well. The character literals work as key codes because the two
// share values for digits.
bool isFieldKey(int key) {
  return (key >= '0' && key <= '9') || (key >= kPad0 && key <= kPad0 + 9) || key == kDecimal || key == kPeriod ||
         key == VK_BACK || key == VK_DELETE;
}

// One key per frame on the connect screen, with no attempt running; the
// field takes its own keys' bytes and leaves the others.
std::string typeAddress(const std::vector<int>& keys) {
  for (int key : keys) {
    // Setting the byte afresh for each entry makes repeated keys count as separate presses. It is
    // cleared by hand at the end because a key the field ignores would stay down into the next
    // step.
    keyDown[key] = 1;
    stepConnectScreen();
    EXPECT_EQ(keyDown[key], isFieldKey(key) ? 0 : 1) << key;
    keyDown[key] = 0;
  }
  return serverAddressText;
}

TEST_F(MultiplayerScreensTest, AddressField) {
  struct Case {
    std::vector<int> keys;
    const char* text;
  };
  // The field holds 15 characters, enough for four groups of three digits and three points. In the
  // last row fifteen ones lose one to Backspace, the first point fills the free place, and the
  // second is refused.
  const Case cases[] = {
      {{'1', '2', '7', kPeriod, '0', kDecimal, kPad0 + 0, kDecimal, kPad0 + 1}, "127.0.0.1"},
      {{kPad0 + 9, kPad0 + 5, VK_BACK}, "9"},
      {{'4', '2', VK_DELETE, VK_DELETE, VK_BACK}, ""},  // nothing left to remove
      {{'A', 'Q', VK_SPACE, '3'}, "3"},                 // only digits and points
      {std::vector<int>(16, '8'), "888888888888888"},   // a sixteenth character is refused
      {{'1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', VK_BACK, kDecimal, kDecimal},
       "11111111111111."},
  };
  for (const Case& c : cases) {
    SetUp();
    enter(GS_NET_CONNECT, 1);
    EXPECT_EQ(typeAddress(c.keys), c.text);
    EXPECT_EQ(screenPhase, SP_ACTIVE);
  }
}

TEST_F(MultiplayerScreensTest, TheAddressIsKeptForTheNextVisit) {
  enter(GS_NET_CONNECT, 1);
  typeAddress({'1', kPeriod});
  pressAndStep(VK_ESCAPE, connectFrame);
  finishFadeOut(connectFrame);
  EXPECT_EQ(gameState, GS_MULTIPLAYER_TYPE);
  EXPECT_EQ(menuCursor, 2);
  // The text is kept as typed, even though "1." is not a complete address.
  EXPECT_STREQ(serverAddressText, "1.");
}

// With no address there is nothing to connect to, so select must neither start the thread nor
// leave the screen.
TEST_F(MultiplayerScreensTest, SelectWithAnEmptyAddressOnlyPlaysTheSound) {
  enter(GS_NET_CONNECT, 1);
  nextGameState = GS_TITLE;
  pressAndStep(VK_RETURN, connectFrame);
  EXPECT_TRUE(soundRequested(SND_MENU_BLIP));
  EXPECT_EQ(screenPhase, SP_ACTIVE);
  EXPECT_EQ(netMode, NM_OFF);
  EXPECT_FALSE(networkThreadRunning());
}

TEST_F(MultiplayerScreensTest, AnAttemptIsGivenUpAfterSixHundredUnits) {
  enter(GS_NET_CONNECT, 1);
  netMode = NM_CONNECTING;  // as the client thread sets it
  // Runs 599 frames of one unit each, leaving the attempt one unit short of its limit; the frame
  // after the loop uses it up.
  for (int frame = 1; frame < 600; ++frame) connectFrame();
  EXPECT_EQ(netMode, NM_CONNECTING);
  EXPECT_FALSE(connectFailed);
  connectFrame();
  EXPECT_EQ(netMode, NM_OFF);
  EXPECT_TRUE(connectFailed);
  // One more frame shows that the failure stays on view while the countdown is back at its full
  // length for another attempt.
  const ConnectView view = stepConnectScreen();
  EXPECT_TRUE(view.failed);
  EXPECT_EQ(view.mode, NM_OFF);
  EXPECT_EQ(connectTimeout, kConnectTimeout);
  // A new visit fades in without the failure.
  handOverScreen(GS_NET_CONNECT, 1);
  connectFrame();
  EXPECT_FALSE(connectFailed);
}

TEST_F(MultiplayerScreensTest, EscapeCancelsAnAttemptAtOnce) {
  enter(GS_NET_CONNECT, 1);
  netMode = NM_CONNECTING;
  // Set beforehand so that the check below proves that Escape clears it.
  connectFailed = true;
  pressAndStep(VK_ESCAPE, connectFrame);
  EXPECT_EQ(netMode, NM_OFF);
  EXPECT_FALSE(connectFailed);
  EXPECT_EQ(screenPhase, SP_ACTIVE);  // back to typing, not off the screen
  // A further frame makes sure the cancelled attempt is not reported as a failed one afterwards.
  connectFrame();
  EXPECT_FALSE(connectFailed);
}

TEST_F(MultiplayerScreensTest, AConnectedClientMovesOnToTheLobby) {
  enter(GS_NET_CONNECT, 1);
  // Stands for the thread having reached the server; the screen must notice this by itself, with
  // no key pressed.
  netMode = NM_CLIENT;
  connectFrame();
  EXPECT_EQ(screenPhase, SP_FADE_OUT);
  finishFadeOut(connectFrame);
  EXPECT_EQ(gameState, GS_NET_LOBBY);
  EXPECT_EQ(menuCursor, 1);
}

}  // namespace
