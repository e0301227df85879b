/*
 * Checks the lobby in which a server and a client set up a two-player game. The server's choice of
 * mode and difficulty is one number, scoreCategory: a key changes it in one frame and the next
 * frame derives the game setup from it, which is why many tests step once more before they look.
 * The server's settings reach the client as a header string, and netPhase tells it that the game
 * has started. The tests write the network globals themselves, so no second machine is needed.
 */
#include "frontend/lobby.h"

#include <fstream>
#include <string>

#include "frontend/high_scores.h"
#include "frontend/multiplayer_screens.h"
#include "frontend/transition.h"
#include "menu_flow.h"
#include "net/protocol.h"
#include "net/state.h"
#include "world/level_script.h"

namespace {

class LobbyTest : public MenuFlowTest {
 protected:
  void SetUp() override {
    MenuFlowTest::SetUp();
    netMode = NM_OFF;
    netPhase = NP_LOBBY;
    netTurbo = 0;
    tickRate = 30;
    bandwidth = 100000;
    playerCount = 2;
    scoreCategory = 29;  // as choosing "Server" leaves it
    levelScriptActive = 0;
  }
  // Ends the network thread after each test, so that one still running does not go on changing the
  // globals under the next test.
  void TearDown() override { stopNetworkThread(); }
  // The lobby on this machine, interactive, with the cursor on a row.
  static void openLobby(int32_t mode, int32_t row) {
    netMode = mode;
    enter(GS_NET_LOBBY, row);
  }
};

void lobbyFrame() { stepLobbyScreen(); }

std::string bandwidthRow(int32_t b) {
  char text[64];
  formatBandwidthRow(text, sizeof text, b);
  return text;
}

TEST_F(LobbyTest, BandwidthStepsAndWrapsWithItsText) {
  struct Case {
    int32_t from;
    int key;
    int32_t to;
    const char* text;
  };
  // Steps are 10000 bytes a second between 10000 and 150000, wrapping at both ends. The text shows
  // thousands, padded on the left so that 10 and 110 take the same width.
  const Case cases[] = {
      {100000, VK_RIGHT, 110000, "< Max Bandwidth:  110 kB/s >"},
      {150000, VK_RIGHT, 10000, "< Max Bandwidth:   10 kB/s >"},
      {10000, VK_LEFT, 150000, "< Max Bandwidth:  150 kB/s >"},
      {20000, VK_LEFT, 10000, "< Max Bandwidth:   10 kB/s >"},
  };
  for (const Case& c : cases) {
    SetUp();
    openLobby(NM_SERVER, LR_BANDWIDTH);
    bandwidth = c.from;
    pressAndStep(c.key, lobbyFrame);
    EXPECT_EQ(bandwidth, c.to) << c.from;
    EXPECT_EQ(bandwidthRow(bandwidth), c.text);
  }
}

TEST_F(LobbyTest, TickRateCyclesThroughItsThreeRates) {
  struct Case {
    int32_t from;
    int key;
    int32_t to;
  };
  // The order is 20, 30, 60 and round again, so each rate is tried in both directions.
  const Case cases[] = {{20, VK_RIGHT, 30}, {30, VK_RIGHT, 60}, {60, VK_RIGHT, 20},
                        {60, VK_LEFT, 30},  {30, VK_LEFT, 20},  {20, VK_LEFT, 60}};
  for (const Case& c : cases) {
    SetUp();
    openLobby(NM_SERVER, LR_TICK_RATE);
    tickRate = c.from;
    pressAndStep(c.key, lobbyFrame);
    EXPECT_EQ(tickRate, c.to) << c.from;
  }
  char text[32];
  formatTickRateRow(text, sizeof text, 20);
  EXPECT_STREQ(text, "< Tick Rate: 20 Hz >");
}

TEST_F(LobbyTest, ModeCycleAndWhatCanStart) {
  // Right from Classic A on Pilot: the modes in order, each with its text,
  // the setup it leaves and whether "Start Game" works.
  struct Step {
    int32_t category;
    const char* text;
    int32_t mode, variant;
    bool startable;
  };
  // Categories come in fours, one for each difficulty, and Pilot is the second: 17, 21, 25, 37,
  // 29. The cycle does not follow the numbers, as Blitz at 37 comes before Mission at 29.
  const Step steps[] = {
      {21, "< Classic B >", GM_CLASSIC, 1, false}, {25, "< Enhanced >", GM_ENHANCED, 0, false},
      {37, "< Blitz >", GM_ENHANCED, 1, true},     {29, "< Mission >", GM_MISSION, 0, true},
      {17, "< Classic A >", GM_CLASSIC, 0, true},
  };
  openLobby(NM_SERVER, LR_MODE);
  scoreCategory = 17;
  for (const Step& s : steps) {
    pressAndStep(VK_RIGHT, lobbyFrame);
    EXPECT_EQ(scoreCategory, s.category);
    lobbyFrame();  // the next frame shows it and derives the setup
    EXPECT_STREQ(lobbyModeText(scoreCategory), s.text);
    EXPECT_EQ(gameMode, s.mode);
    EXPECT_EQ(modeVariant, s.variant);
    EXPECT_EQ(difficulty, DIFF_PILOT);
    EXPECT_EQ(lobbyChoiceStartable(scoreCategory), s.startable) << s.text;
  }
  // Left goes the other way round.
  pressAndStep(VK_LEFT, lobbyFrame);
  EXPECT_EQ(scoreCategory, 29);
}

TEST_F(LobbyTest, DifficultyCycleWithTurboOutsideMission) {
  struct Case {
    int32_t from;
    int key;
    int32_t to;
  };
  // A remainder of 3 after division by 4 means Turbo. Mission has no Turbo here, so its cycle is
  // 28, 29, 30 and skips 31.
  const Case cases[] = {
      {16, VK_RIGHT, 17}, {17, VK_RIGHT, 18}, {18, VK_RIGHT, 19}, {19, VK_RIGHT, 16},  // Classic A
      {16, VK_LEFT, 19},  {19, VK_LEFT, 18},  {37, VK_RIGHT, 38}, {38, VK_RIGHT, 39},  // Blitz
      {30, VK_RIGHT, 28}, {28, VK_LEFT, 30},  {29, VK_RIGHT, 30},                      // Mission
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "category " << c.from << " key " << c.key);
    SetUp();
    openLobby(NM_SERVER, LR_DIFFICULTY);
    scoreCategory = c.from;
    // The flag has to agree with the category from the start, as it would after a real change of
    // the row.
    turbo = c.from % 4 == 3 ? 1 : 0;
    pressAndStep(c.key, lobbyFrame);
    EXPECT_EQ(scoreCategory, c.to);
    EXPECT_EQ(turbo, c.to % 4 == 3 ? 1 : 0);
    lobbyFrame();
    EXPECT_EQ(netTurbo, c.to % 4 == 3 ? 1 : 0);  // what the header carries
    // Turbo is not a difficulty of its own: it plays as Pilot with the turbo flag set. For the
    // others the remainder is the difficulty itself.
    EXPECT_EQ(difficulty, c.to % 4 == 3 ? DIFF_PILOT : c.to % 4);
  }
  EXPECT_STREQ(lobbyDifficultyText(19), "< Turbo >");
  EXPECT_STREQ(lobbyDifficultyText(38), "< Veteran >");
  EXPECT_FALSE(lobbyChoiceStartable(19));
  EXPECT_FALSE(lobbyChoiceStartable(39));
}

TEST_F(LobbyTest, TheHeaderCarriesTheServersChoicesToTheClientsLobby) {
  openLobby(NM_SERVER, LR_BANDWIDTH);
  bandwidth = 150000;
  tickRate = 60;
  pressAndStep(VK_RIGHT, lobbyFrame);  // 10000 bytes a second
  menuCursor = LR_TICK_RATE;
  pressAndStep(VK_RIGHT, lobbyFrame);  // 20 ticks
  menuCursor = LR_MODE;
  pressAndStep(VK_RIGHT, lobbyFrame);  // Mission to Classic A, on Pilot
  menuCursor = LR_DIFFICULTY;
  pressAndStep(VK_RIGHT, lobbyFrame);
  pressAndStep(VK_RIGHT, lobbyFrame);  // Turbo
  // The last key moved the category to 19; this frame derives difficulty and netTurbo from it
  // before the header is composed.
  lobbyFrame();
  std::string header;
  composeServerHeader(header);
  EXPECT_EQ(header, "_0`20b1<1>4!");

  // The client's lobby shows what the header brought.
  SetUp();
  // SetUp has just put back 30 ticks, a bandwidth of 100000 and category 29, so the values checked
  // below can only have come through the header.
  openLobby(NM_CLIENT, LR_DISCONNECT);
  const std::string message = "?" + header + ":!!";
  parseServerHeader(message.data(), message.size());
  lobbyFrame();
  EXPECT_EQ(tickRate, 20);
  EXPECT_EQ(bandwidth, 10000);
  EXPECT_EQ(scoreCategory, 19);
  EXPECT_STREQ(lobbyModeText(scoreCategory), "< Classic A >");
  EXPECT_STREQ(lobbyDifficultyText(scoreCategory), "< Turbo >");
}

TEST_F(LobbyTest, CategoryUpkeep) {
  // Mission Turbo entering the lobby becomes Veteran; a one-player category a
  // two-player one.
  openLobby(NM_SERVER, LR_MODE);
  gameMode = GM_MISSION;
  difficulty = DIFF_PILOT;
  turbo = 1;
  // 31 would be Mission with Turbo, which the lobby does not offer. It drops to 30, and the flag
  // and the difficulty have to follow.
  scoreCategory = 31;
  lobbyFrame();
  EXPECT_EQ(scoreCategory, 30);
  EXPECT_EQ(turbo, 0);
  EXPECT_EQ(difficulty, DIFF_VETERAN);

  playerCount = 1;
  gameMode = GM_CLASSIC;
  modeVariant = 0;
  difficulty = DIFF_TRAINING;
  // Category 0 lies below the two-player range, which starts at 16. One frame corrects both the
  // category and the player count.
  scoreCategory = 0;
  lobbyFrame();
  EXPECT_EQ(playerCount, 2);
  EXPECT_EQ(scoreCategory, 16);
}

TEST_F(LobbyTest, CategoriesOutsideTheTwoPlayerRowsAreTakenAsTheNearest) {
  // Anything below the range becomes 16, Classic A on Training; 1000 further down is taken as the
  // top end, 39, Blitz on Turbo.
  for (int32_t category : {-7, -1, 0, 15}) {
    EXPECT_EQ(lobbyCategory(category), 16);
    EXPECT_STREQ(lobbyModeText(category), "< Classic A >");
    EXPECT_STREQ(lobbyDifficultyText(category), "< Training >");
  }
  EXPECT_STREQ(lobbyModeText(1000), "< Blitz >");
  EXPECT_STREQ(lobbyDifficultyText(1000), "< Turbo >");
}

TEST_F(LobbyTest, ServerCursorRunsOverRowsZeroToSix) {
  struct Case {
    int32_t from;
    int key;
    int32_t to;
  };
  // The seven rows wrap at both ends: Up from 0 gives 6 and Down from 6 gives 0.
  for (const Case& c : {Case{0, VK_UP, 6}, Case{6, VK_DOWN, 0}, Case{3, VK_UP, 2}, Case{5, VK_DOWN, 6}}) {
    SetUp();
    openLobby(NM_SERVER, c.from);
    pressAndStep(c.key, lobbyFrame);
    EXPECT_EQ(menuCursor, c.to);
    EXPECT_TRUE(soundRequested(SND_MENU_BLIP2));
  }
}

TEST_F(LobbyTest, ClientMovesOnlyBetweenDisconnectAndItsShip) {
  // Row 2 is not open to a client, so the first frame moves the cursor to Disconnect without any
  // key.
  openLobby(NM_CLIENT, 2);
  lobbyFrame();
  EXPECT_EQ(menuCursor, LR_DISCONNECT);
  // With just two rows to visit, Up and Down both switch to the other one.
  pressAndStep(VK_UP, lobbyFrame);
  EXPECT_EQ(menuCursor, LR_SHIP_2);
  pressAndStep(VK_UP, lobbyFrame);
  EXPECT_EQ(menuCursor, LR_DISCONNECT);
  pressAndStep(VK_DOWN, lobbyFrame);
  EXPECT_EQ(menuCursor, LR_SHIP_2);
  // The settings belong to the server, so Left and Right on the client's ship row must leave them
  // as they were.
  const int32_t category = scoreCategory, rate = tickRate;
  pressAndStep(VK_RIGHT, lobbyFrame);
  pressAndStep(VK_LEFT, lobbyFrame);
  EXPECT_EQ(scoreCategory, category);
  EXPECT_EQ(tickRate, rate);
  EXPECT_EQ(screenPhase, SP_ACTIVE);
}

TEST_F(LobbyTest, StartGameOnlyWithAClientAndAChoiceThatStarts) {
  struct Case {
    int32_t mode, category;
    bool starts;
  };
  // 22 and 26 are Classic B and Enhanced and 19 is Classic A on Turbo, none of which can start.
  // The last row uses 16, which can, and fails because the server is still listening for a client.
  const Case cases[] = {
      {NM_SERVER, 16, true},    {NM_SERVER, 38, true},  {NM_SERVER, 22, false}, {NM_SERVER, 26, false},
      {NM_SERVER, 19, false},   {NM_LISTENING, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " category " << c.category);
    SetUp();
    openLobby(c.mode, LR_START);
    scoreCategory = c.category;
    turbo = c.category % 4 == 3 ? 1 : 0;
    lobbyFrame();  // the setup follows the category
    menuCursor = LR_START;
    // Cleared first, so that a 1 afterwards can only come from the start itself.
    playerMng.players[0].meshesDirty = 0;
    pressAndStep(VK_RETURN, lobbyFrame);
    // The key sounds even when the start is refused; the phase, the music and the transition tell
    // the two apart.
    EXPECT_TRUE(soundRequested(SND_MENU_BLIP));
    EXPECT_EQ(screenPhase, c.starts ? SP_FADE_OUT : SP_ACTIVE);
    EXPECT_EQ(netPhase, c.starts ? NP_STARTED : NP_LOBBY);
    EXPECT_EQ(soundRequested(SND_MUSIC_AREA1), c.starts);
    EXPECT_EQ(transitionOut, c.starts ? 1 : 0);
    EXPECT_EQ(playerMng.players[0].meshesDirty, c.starts ? 1 : 0);
  }
}

TEST_F(LobbyTest, AMissionStartOpensTheFirstLevelAndTheRunBegins) {
  openLobby(NM_SERVER, LR_START);
  scoreCategory = 28;
  lobbyFrame();
  levelScriptActive = 0;
  pressAndStep(VK_RETURN, lobbyFrame);
  EXPECT_EQ(nextGameState, GS_STAGE_INTRO);
  // The level file may be absent where the tests run, so the script is expected to be active
  // exactly when the file can be opened.
  const bool levelFound = std::ifstream("Levels/level1.dat").good();
  EXPECT_EQ(levelScriptActive, levelFound ? 1 : 0);
  finishFadeOut(lobbyFrame);
  EXPECT_EQ(gameState, GS_STAGE_INTRO);
  EXPECT_EQ(menuCursor, 1);
  EXPECT_EQ(gameMode, GM_MISSION);
  EXPECT_EQ(difficulty, DIFF_TRAINING);
  // The start may have opened the script, and the fixture's TearDown does not close it.
  closeLevelScript();
}

TEST_F(LobbyTest, TheClientFollowsTheServersStartWithoutTheLevelFile) {
  openLobby(NM_CLIENT, LR_DISCONNECT);
  // On the client the category follows the setup and not the other way round: Mission begins at 28
  // and Veteran adds 2, which gives the 30 checked at the end.
  gameMode = GM_MISSION;
  modeVariant = 0;
  difficulty = DIFF_VETERAN;
  lobbyFrame();
  // No key is pressed here: the phase alone has to set off the fade-out, the music and the
  // transition.
  netPhase = NP_STARTED;  // from the server's header
  levelScriptActive = 0;
  lobbyFrame();
  EXPECT_EQ(screenPhase, SP_FADE_OUT);
  EXPECT_EQ(nextGameState, GS_STAGE_INTRO);
  EXPECT_TRUE(soundRequested(SND_MUSIC_AREA1));
  EXPECT_EQ(transitionOut, 1);
  finishFadeOut(lobbyFrame);
  EXPECT_EQ(gameState, GS_STAGE_INTRO);
  // The client enters the stage without opening a level script of its own, unlike the server in
  // the test before.
  EXPECT_EQ(levelScriptActive, 0);
  EXPECT_EQ(scoreCategory, 30);
}

TEST_F(LobbyTest, LeavingEndsTheLink) {
  struct Case {
    int32_t mode, row;
    int key;
    int32_t next, cursor;
  };
  // Disconnect goes back to the multiplayer type screen with the cursor on 2, while Escape goes to
  // the title with the cursor on 1, whichever row it was pressed on.
  const Case cases[] = {
      {NM_SERVER, LR_DISCONNECT, VK_RETURN, GS_MULTIPLAYER_TYPE, 2},
      {NM_CLIENT, LR_DISCONNECT, VK_RETURN, GS_MULTIPLAYER_TYPE, 2},
      {NM_LISTENING, LR_MODE, VK_ESCAPE, GS_TITLE, 1},  // Back leaves for the title, also with the link down
      {NM_SERVER, LR_BANDWIDTH, VK_ESCAPE, GS_TITLE, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " key " << c.key);
    SetUp();
    openLobby(c.mode, c.row);
    pressAndStep(c.key, lobbyFrame);
    // The link is down in the very frame of the key press, before the fade-out has finished.
    EXPECT_EQ(netMode, NM_OFF);
    EXPECT_EQ(screenPhase, SP_FADE_OUT);
    EXPECT_EQ(nextGameState, c.next);
    finishFadeOut(lobbyFrame);
    // During the fade-out netMode is already NM_OFF. That must not count as a lost link, which
    // would send the Escape cases to the multiplayer type screen instead of the title.
    EXPECT_EQ(gameState, c.next);
    EXPECT_EQ(menuCursor, c.cursor);
    EXPECT_EQ(netPhase, NP_LOBBY);  // the fade-out after the stop sends no start
  }
}

TEST_F(LobbyTest, ALostLinkLeavesForTheMultiplayerTypeScreen) {
  openLobby(NM_CLIENT, LR_DISCONNECT);
  lobbyFrame();
  // The lobby notices the ended link by itself on its next frame, without any key.
  netMode = NM_OFF;  // the server said goodbye
  lobbyFrame();
  EXPECT_EQ(screenPhase, SP_FADE_OUT);
  EXPECT_EQ(nextGameState, GS_MULTIPLAYER_TYPE);
}

TEST_F(LobbyTest, TheServersFadeInKeepsTheLinkInTheLobby) {
  netMode = NM_SERVER;
  // Without enter() the screen is still fading in, and that frame has to overwrite the phase set
  // below.
  gameState = GS_NET_LOBBY;
  netPhase = 5;
  lobbyFrame();
  EXPECT_EQ(netPhase, NP_LOBBY);
}

TEST_F(LobbyTest, ShipRows) {
  char text[32];
  formatShipRow(text, sizeof text, 0, SC_A3, true);
  EXPECT_STREQ(text, "<P1 Ship: A3>");
  formatShipRow(text, sizeof text, 1, SC_AB2, true);
  EXPECT_STREQ(text, "<P2 Ship: AB2>");
  // The last argument decides before the ship does: when it is false the row shows N/A even for a
  // valid ship.
  formatShipRow(text, sizeof text, 1, SC_A3, false);
  EXPECT_STREQ(text, "<P2 Ship: N/A>");
  // A number with no ship behind it gives N/A too, although the last argument is true.
  formatShipRow(text, sizeof text, 1, 9, true);
  EXPECT_STREQ(text, "<P2 Ship: N/A>");
}

}  // namespace
