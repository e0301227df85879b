// Two players on one machine, from the multiplayer type screen's "Local" into
// play: player 1 on the keyboard, player 2 on a joystick (SDL's virtual one).
#include <SDL.h>

#include "frontend/multiplayer_screens.h"
#include "menu_flow.h"
#include "net/state.h"
#include "world/ship_control.h"

namespace {

class LocalTwoPlayer : public MenuFlowTest {
 protected:
  void SetUp() override {
    MenuFlowTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    netMode = NM_OFF;
    multiplayerTypePage = MTP_TYPE;
  }
  void TearDown() override {
    while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
    initJoysticks();  // forget the detached stick
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
};

void typeFrame() { stepMultiplayerTypeScreen(); }

TEST_F(LocalTwoPlayer, KeyboardAndJoystickSteerOneShipEach) {
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 32, 1);
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_TRUE(initJoysticks());
  // As the settings file leaves it: player 1 on the keyboard, player 2 on stick 1.
  playerControls[0].device = -1;
  playerControls[1].device = 0;

  enter(GS_MULTIPLAYER_TYPE, 1);
  pressAndStep(VK_RETURN, typeFrame);
  finishFadeOut(typeFrame);
  ASSERT_EQ(gameState, GS_MODE_SELECT);
  EXPECT_EQ(playerCount, 2);
  EXPECT_EQ(modeMenuPage, MMP_TOP);

  // A two-player run in play.
  gameMode = GM_ENHANCED;
  modeVariant = 0;
  difficulty = DIFF_PILOT;
  for (int i = 0; i < 2; ++i) {
    playerMng.players[i].shipClass = SC_A3;
    playerMng.players[i].state = PS_OUT;
  }
  newGame(playerMng, scoreCategory);
  setPlayersFrameDelta(1.0f);
  gameState = GS_PLAYING;
  for (int i = 0; i < 2; ++i) {
    PlayerObj& ship = playerMng.players[i];
    ship.state = PS_ACTIVE;
    ship.knockback = 0.0f;  // the fly-in this skips would clear what an earlier test left
    ship.x = -5.0f;
    ship.y = i == 0 ? 0.0f : 2.0f;
  }
  const float x0 = playerMng.players[0].x, y0 = playerMng.players[0].y;
  const float x1 = playerMng.players[1].x, y1 = playerMng.players[1].y;

  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_UP);
  keyDown[VK_RIGHT] = 1;
  for (int frame = 0; frame < 5; ++frame) {
    updateControls();
    movePlayers();
  }
  EXPECT_GT(playerMng.players[0].x, x0);  // the keyboard's ship goes right
  EXPECT_FLOAT_EQ(playerMng.players[0].y, y0);
  EXPECT_GT(playerMng.players[1].y, y1);  // the stick's ship goes up
  EXPECT_FLOAT_EQ(playerMng.players[1].x, x1);
}

}  // namespace
