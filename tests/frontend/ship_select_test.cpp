/*
 * Checks the screen where players choose a ship, from its table of class stats to the start of the
 * run. A test opens the screen on one player's turn, presses a key for one frame and then runs the
 * fade-out until the state changes. The number of players and whose turn it is decide whether a
 * confirmed choice leads to the second turn or to the stage intro. Starting the run also chooses
 * the music and, after a level select, the level and kill count.
 */
#include "frontend/high_score_screen.h"
#include "frontend/transition.h"
#include "menu_flow.h"
#include "render/layout.h"
#include "world/level_script.h"

namespace {

class ShipSelectTest : public MenuFlowTest {
 protected:
  void SetUp() override {
    MenuFlowTest::SetUp();
    gameMode = GM_MISSION;
    modeVariant = 0;
    for (int i = 0; i < 2; ++i) {
      playerMng.players[i].shipClass = SC_A3;
      playerMng.players[i].rotX = 90.0f;
    }
  }
  // playerCount and shipSelectPlayer together decide what confirming does: turn 0 of 2 leads to
  // the next turn, while turn 0 of 1 and turn 1 of 2 start the run.
  static void openTurn(int32_t player, int32_t players) {
    playerCount = players;
    shipSelectPlayer = player;
    enter(GS_SHIP_SELECT, 1);
  }
};

// A plain void function that the key and fade-out helpers can call once per frame.
void shipSelectFrame() { stepShipSelectScreen(); }

TEST(ShipClassTable, StatsAndSpecialsOfTheClasses) {
  ShipClassInfo info;
  getShipClassInfo(SC_A3, info);
  EXPECT_STREQ(info.name, "Average Class: A3");
  // The five stats of the average class add up to 25, five each on average, the same value an
  // unknown class shows.
  EXPECT_EQ(info.speed + info.armor + info.power + info.refire + info.charge, 25);
  EXPECT_STREQ(info.specials[1], "WideBeam");
  EXPECT_STREQ(info.specials[2], "");
  getShipClassInfo(SC_AB2, info);
  EXPECT_STREQ(info.name, "Power Class: AB2");
  EXPECT_EQ(info.power, 8);
  EXPECT_EQ(info.charge, 2);
  EXPECT_STREQ(info.specials[0], "Wide Beam");
  getShipClassInfo(SC_A1, info);
  EXPECT_STREQ(info.specials[2], "Quick Charge");
  // A class the table does not know shows average stats and no names.
  for (int32_t unknown : {-1, 7}) {
    // info still holds the A1 class from the call before, so the empty strings below show that an
    // unknown class overwrites the old names.
    getShipClassInfo(unknown, info);
    EXPECT_EQ(info.speed, 5);
    EXPECT_EQ(info.charge, 5);
    EXPECT_STREQ(info.name, "");
    EXPECT_STREQ(info.specials[0], "");
  }
}

TEST(ShipClassTable, BarColoursByValue) {
  struct Case {
    int32_t value;
    uint8_t r, g;
  };
  // Covers both ends of each colour band: 1 and 2, 3 and 4, 5 alone, 6 and 7, 8 and 9.
  const Case cases[] = {{1, 254, 0},   {2, 254, 0},   {3, 254, 128}, {4, 254, 128}, {5, 254, 254},
                        {6, 164, 254}, {7, 164, 254}, {8, 0, 254},   {9, 0, 254}};
  for (const Case& c : cases) {
    const BarColour colour = statBarColour(c.value);
    EXPECT_EQ(colour.r, c.r) << c.value;
    EXPECT_EQ(colour.g, c.g) << c.value;
  }
}

TEST_F(ShipSelectTest, TheShipRisesIntoPlaceTurnsAndRisesOut) {
  openTurn(0, 1);
  screenTimer = 0.0f;
  screenPhase = SP_FADE_IN;
  PlayerObj& ship = playerMng.players[0];
  stepShipSelectScreen();
  EXPECT_EQ(ship.x, 0.0f);
  // One unit into the fade-in the ship is at -19. It climbs with the timer and reaches 0 when the
  // screen becomes active.
  EXPECT_EQ(ship.y, -19.0f);
  while (screenPhase == SP_FADE_IN) stepShipSelectScreen();
  EXPECT_EQ(ship.y, 0.0f);
  const float turned = ship.rotX;
  screenDelta = 2.5f;
  stepShipSelectScreen();
  // The turn follows the frame length, one degree per unit, so a frame of 2.5 units adds 2.5
  // degrees.
  EXPECT_FLOAT_EQ(ship.rotX, turned + 2.5f);
  EXPECT_EQ(lightPos[1], 0.0f);
  screenDelta = 1.0f;
  pressAndStep(VK_RETURN, shipSelectFrame);
  stepShipSelectScreen();
  EXPECT_EQ(ship.y, 1.0f);
}

TEST_F(ShipSelectTest, OnePlayerStartsTheRunAtOnce) {
  openTurn(0, 1);
  pressAndStep(VK_RETURN, shipSelectFrame);
  EXPECT_TRUE(soundRequested(SND_MENU_BLIP));
  EXPECT_TRUE(soundRequested(SND_MUSIC_AREA1));
  EXPECT_EQ(nextGameState, GS_STAGE_INTRO);
  EXPECT_EQ(transitionOut, 1);
  EXPECT_EQ(transitionIn, 1);
  EXPECT_EQ(transitionOutTime, 30.0f);
  // Starting the run waits for a transition of 30 units, so it takes 31 frames. A change of turn
  // has only the short fade and takes 11.
  EXPECT_EQ(finishFadeOut(shipSelectFrame), 31);  // waits for the cover
  EXPECT_EQ(gameState, GS_STAGE_INTRO);
  EXPECT_EQ(shipSelectPlayer, 0);
  EXPECT_EQ(menuCursor, 1);
}

TEST_F(ShipSelectTest, TwoPlayersChooseInTurn) {
  openTurn(0, 2);
  pressAndStep('Z', shipSelectFrame);  // player 1's bound Fire1
  EXPECT_EQ(nextGameState, GS_SHIP_SELECT);
  EXPECT_FALSE(soundRequested(SND_MUSIC_AREA1));
  // A different class and a cleared mesh flag, so that the reset to A3 and the request to rebuild
  // the meshes can be seen when the second turn opens.
  playerMng.players[1].shipClass = SC_B2;
  playerMng.players[0].meshesDirty = 0;
  EXPECT_EQ(finishFadeOut(shipSelectFrame), 11);
  EXPECT_EQ(gameState, GS_SHIP_SELECT);
  EXPECT_EQ(screenPhase, SP_FADE_IN);
  EXPECT_EQ(shipSelectPlayer, 1);
  const PlayerObj& second = playerMng.players[1];
  EXPECT_EQ(second.shipClass, SC_A3);
  EXPECT_EQ(second.rotX, 90.0f);
  EXPECT_EQ(second.x, -50.0f);
  EXPECT_EQ(playerMng.players[0].meshesDirty, 1);
  EXPECT_EQ(second.meshesDirty, 1);

  // On player 2's turn the bound keys and player 1's pad do not count.
  makeActive();
  pressAndStep('Z', shipSelectFrame);
  playerControls[0].fire1 = true;
  stepShipSelectScreen();
  EXPECT_EQ(screenPhase, SP_ACTIVE);
  // Released first, so that the confirmation below can come only from player 2's own control
  // record.
  playerControls[0].fire1 = false;
  playerControls[1].fire1 = true;  // player 2's own Fire1 confirms
  stepShipSelectScreen();
  EXPECT_EQ(nextGameState, GS_STAGE_INTRO);
  EXPECT_TRUE(soundRequested(SND_MUSIC_AREA1));
}

TEST_F(ShipSelectTest, EnterConfirmsAndBackLeavesForTheDifficultyMenuOnEitherTurn) {
  openTurn(1, 2);
  pressAndStep(VK_RETURN, shipSelectFrame);
  EXPECT_EQ(nextGameState, GS_STAGE_INTRO);

  for (int32_t player : {0, 1}) {
    SCOPED_TRACE(player);
    SetUp();
    openTurn(player, 2);
    pressAndStep(VK_ESCAPE, shipSelectFrame);
    // Going back is silent; only confirming plays the blip. It also sets both ships' rotation to 0
    // and leaves the turn number as it was.
    EXPECT_FALSE(soundRequested(SND_MENU_BLIP));
    finishFadeOut(shipSelectFrame);
    EXPECT_EQ(gameState, GS_DIFFICULTY);
    EXPECT_EQ(playerMng.players[0].rotX, 0.0f);
    EXPECT_EQ(playerMng.players[1].rotX, 0.0f);
    EXPECT_EQ(shipSelectPlayer, player);
  }
}

TEST_F(ShipSelectTest, ClassicAndEnhancedStartWithoutALevelFile) {
  gameMode = GM_ENHANCED;
  // Set beforehand so the test can see the start of an enhanced run clear it.
  levelScriptActive = 1;
  openTurn(0, 1);
  pressAndStep(VK_RETURN, shipSelectFrame);
  EXPECT_EQ(levelScriptActive, 0);
  EXPECT_TRUE(soundRequested(SND_MUSIC_AREA1));
}

TEST_F(ShipSelectTest, ALevelSelectStartBeginsAtTheChosenLevelOrBoss) {
  struct Case {
    int32_t choice, level, kills, music;
  };
  // A positive choice is a level and starts with 40 kills for each level before it: level 4 gives
  // 3 x 40 = 120. A negative choice is a boss at twice its number, with that level's kills already
  // counted: -3 gives level 6 and 6 x 40 = 240. Music 0 means no track is requested.
  const Case cases[] = {
      {4, 4, 120, SND_MUSIC_AREA2},     {3, 3, 80, 0},   {8, 8, 280, SND_MUSIC_FINAL_AREA},
      {-1, 2, 80, SND_MUSIC_AREA1},     {-3, 6, 240, SND_MUSIC_AREA3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    SetUp();
    levelSelectStart = 1;
    levelSelectChoice = c.choice;
    initialsEntryActive = 1;
    openTurn(0, 1);
    pressAndStep(VK_RETURN, shipSelectFrame);
    // Goes through the whole range of area tracks, so a second track requested beside the right
    // one fails too.
    for (int id = SND_MUSIC_AREA1; id <= SND_MUSIC_FINAL_AREA; ++id)
      EXPECT_EQ(soundRequested(id), id == c.music) << id;
    finishFadeOut(shipSelectFrame);
    EXPECT_EQ(gameState, GS_STAGE_INTRO);
    EXPECT_EQ(level, c.level);
    EXPECT_EQ(killCount, c.kills);
    EXPECT_EQ(initialsEntryActive, 0);
  }
}

}  // namespace
