// The multiplayer type, connect and lobby screens as a player sees them: the
// texts a state adds or takes away, in their colours, where the layout puts them.
#include <epoxy/gl.h>

#include <algorithm>
#include <utility>

#include "frontend/lobby.h"
#include "frontend/multiplayer_screens.h"
#include "game/dispatch.h"
#include "net/state.h"
#include "platform/window.h"
#include "render/fonts.h"
#include "screen_picture.h"
#include "tests/gl_context.h"
#include "world/game_setup.h"
#include "world/players.h"

namespace {

// Reads back drawn pixels and counts those of a given colour inside the band of one text line. A
// count above a small threshold means the text is there, so the tests do not depend on exact
// letter shapes.
class NetScreenPicture : public ScreenPictureTest {
 protected:
  // Fonts are built once and shared by the tests of this suite. The players are created only if no
  // earlier suite in the same process has done so.
  static void SetUpTestSuite() {
    sizeTestWindow();
    buildTestFonts();
    if (!playerMng.players) initPlayerMng();
  }
  static void TearDownTestSuite() { deleteFonts(); }
  void TearDown() override { netMode = NM_OFF; }
  // Pixel rows count upwards from the bottom, so the top of a line is found by adding to its
  // position.
  static int lineTop(float v) { return static_cast<int>(toScreenY(v)) + kGlTestHeight / 32; }
  static int x(float u) { return static_cast<int>(toScreenX(u)); }
  // Accepts middle brightness with nearly equal channels, for example 130, 130, 130. The soft
  // edges of white letters fall in this range too, so grey alone does not prove that a text is
  // grey.
  static bool grey(Pixel p) { return p.r > 90 && p.r < 170 && std::abs(p.r - p.g) < 20 && std::abs(p.r - p.b) < 20; }
  // Green has to lie between 30 and 100, which keeps out both pure red and the stronger green of
  // orange text.
  static bool failureRed(Pixel p) { return p.r > 200 && p.g > 30 && p.g < 100 && p.b < 40; }
  // The upper limit on blue keeps white out, as the limit on green does for the pale blue below.
  static bool paleGreen(Pixel p) { return p.r > 150 && p.g > 230 && p.b > 150 && p.b < 230; }
  static bool paleBlue(Pixel p) { return p.r > 150 && p.b > 230 && p.g < 230; }
  // Pixels of a colour in the band of one line, across the whole width.
  template <typename Test>
  static int lineCount(float v, Test test) {
    // Stops 6 pixels below the line's top, so that a text close above is less likely to be
    // counted.
    return countPixels(0, lineBottom(v), kGlTestWidth, lineTop(v) - 6, test);
  }
};

TEST_F(NetScreenPicture, LocalIsGreyWithItsWarningWhilePlayerTwoHasNoDevice) {
  gameState = GS_MULTIPLAYER_TYPE;
  multiplayerTypePage = MTP_TYPE;
  for (const bool device : {false, true}) {
    playerControls[1].device = device ? 0 : -1;
    menuCursor = 1;
    clearToBlack();
    runMultiplayerTypeScreen();
    // The row is split in two: the word "Local" lies left of 0.05 and the warning starts at 0.07,
    // so each is counted without the other.
    const int localGrey = countPixels(x(-0.055f), lineBottom(0.425f), x(0.05f), lineTop(0.425f) - 6, grey);
    const int localWhite = countPixels(x(-0.055f), lineBottom(0.425f), x(0.05f), lineTop(0.425f) - 6, white);
    const int warning = countPixels(x(0.07f), lineBottom(0.425f), kGlTestWidth, lineTop(0.425f) - 6, orange);
    // Grey text has no white pixels; white text's edges are grey.
    EXPECT_EQ(localWhite > 20, device) << device;
    EXPECT_GT(localGrey, 20) << device;
    EXPECT_EQ(warning > 20, !device) << device;
    EXPECT_GT(lineCount(0.2f, yellow), 20) << "the row's explanation";
  }
  // The warning shows only while the cursor is on "Local".
  playerControls[1].device = -1;
  // The device is still missing here, so only the cursor's row can be what hides the warning.
  menuCursor = 2;
  clearToBlack();
  runMultiplayerTypeScreen();
  EXPECT_EQ(countPixels(x(0.07f), lineBottom(0.425f), kGlTestWidth, lineTop(0.425f) - 6, orange), 0);
}

// The warning lies on the panel's blue, in a 4:3 window and in wider and
// narrower ones: just past its last letter the panel is still about as blue
// as in the gap before its first.
TEST_F(NetScreenPicture, PlayerTwoWarningStaysInsideThePanel) {
  gameState = GS_MULTIPLAYER_TYPE;
  multiplayerTypePage = MTP_TYPE;
  playerControls[1].device = -1;
  // The ratios are 4:3 twice, at different sizes, then 16:9 and 5:4, since text and panel may
  // scale differently with the window's shape.
  for (const auto& size : {std::pair{640, 480}, {1024, 768}, {1024, 576}, {960, 768}}) {
    SCOPED_TRACE(testing::Message() << size.first << "x" << size.second);
    // Has to come before x() and lineBottom() are used, as the screen positions must be those of
    // the new size.
    useWindowSize(size.first, size.second);
    menuCursor = 1;
    clearToBlack();
    runMultiplayerTypeScreen();
    const Picture picture = readPicture();
    // Uses the current window height, not the fixed test height of lineTop(): 480 rows give a band
    // 10 pixels high and 768 give 16.
    const int bottom = lineBottom(0.425f), top = static_cast<int>(toScreenY(0.425f)) + windowHeight / 48;
    // Ends up as the rightmost orange pixel in the band, which is where the warning's last letter
    // stops; -1 means none was found.
    int end = -1;
    for (int y = bottom; y < top; ++y)
      for (int px = x(0.07f); px < windowWidth; ++px)
        if (orange(sumOver(picture, px, y, px + 1, y + 1))) end = std::max(end, px);
    ASSERT_GT(end, x(0.07f)) << "no warning";
    const int row = static_cast<int>(toScreenY(0.425f)) + 2;
    // The gap between "Local" and the warning shows the bare panel, so its blue is the measure for
    // this window size.
    const int gapBlue = sumOver(picture, x(0.045f), row, x(0.045f) + 1, row + 1).b;
    EXPECT_GT(gapBlue, 20) << "no panel under the row";
    // Samples three pixels past the last letter to miss its soft edge. The blue there must be more
    // than half that of the gap: with 60 in the gap, 31 passes and 30 does not.
    EXPECT_GT(2 * sumOver(picture, end + 3, row, end + 4, row + 1).b, gapBlue) << "the warning ends at x " << end;
  }
  // The other tests measure with kGlTestWidth and kGlTestHeight, so the window has to go back to
  // that size.
  useWindowSize(kGlTestWidth, kGlTestHeight);
}

TEST_F(NetScreenPicture, ConnectScreenTextsFollowTheAttempt) {
  gameState = GS_NET_CONNECT;
  std::snprintf(serverAddressText, sizeof serverAddressText, "10.0.0.1");
  struct Case {
    int32_t mode;
    bool failed;
    bool typeLine, failure, connecting, connectPrompt;
  };
  const Case cases[] = {
      {NM_OFF, false, true, false, false, true},
      {NM_OFF, true, true, true, false, true},
      {NM_CONNECTING, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " failed " << c.failed);
    // Built by hand as a fully faded-in screen, so drawing is tested without stepping the screen,
    // reading keys or running a connection.
    ConnectView view = {{kFadeInLength, 0.3f, 255, 1, SP_ACTIVE}, c.mode, c.failed, {}};
    std::snprintf(view.address, sizeof view.address, "%s", serverAddressText);
    clearToBlack();
    drawConnectScreen(view);
    EXPECT_GT(lineCount(0.675f, orange), 20) << "Connect to Server";
    EXPECT_EQ(lineCount(0.625f, orange) > 20, c.typeLine) << "Type IP Address";
    EXPECT_GT(countPixels(x(-0.15f), lineBottom(0.4f), kGlTestWidth, lineTop(0.4f) - 6, yellow), 40) << "the address";
    EXPECT_EQ(lineCount(0.55f, failureRed) > 20, c.failure) << "Failed to connect";
    EXPECT_EQ(lineCount(0.5f, failureRed) > 20, c.failure) << "to server";
    // This text shares its line with the second half of the failure message, so only the colour
    // tells them apart.
    EXPECT_EQ(lineCount(0.5f, yellow) > 20, c.connecting) << "Connecting to server...";
    // The prompt to connect goes away during an attempt, while the one to cancel stays in each
    // case.
    EXPECT_EQ(lineCount(0.25f, yellow) > 20, c.connectPrompt) << "Press Enter/Fire1 to Connect";
    EXPECT_GT(lineCount(0.2f, yellow), 20) << "Press Esc/Fire2 to Cancel";
  }
}

TEST_F(NetScreenPicture, LobbyOnServerAndClient) {
  // The two start flags are separate because the text has three states: white when the game can
  // start, grey when it cannot, and absent on a client, where both are false.
  struct Case {
    int32_t mode, category;
    bool waiting, startWhite, startGrey, secondShipStats;
  };
  const Case cases[] = {
      {NM_LISTENING, 29, true, false, true, false},
      {NM_SERVER, 29, false, true, false, true},
      {NM_SERVER, 26, false, false, true, true},  // Enhanced cannot start
      {NM_CLIENT, 29, false, false, false, true},  // no "Start Game" at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " category " << c.category);
    // The cursor is put on "Disconnect", so the colour of "Start Game" comes from the mode and
    // category and not from being selected.
    const LobbyView view = {{kFadeInLength, 0.3f, 255, LR_DISCONNECT, SP_ACTIVE}, c.mode, c.category, 100000, 30,
                            {SC_A3, SC_A3}};
    clearToBlack();
    drawLobbyScreen(view);
    EXPECT_GT(lineCount(0.78f, orange), 20) << "NX2 Online Server";
    EXPECT_EQ(lineCount(0.68f, yellow) > 20, c.waiting) << "Waiting for client...";
    EXPECT_GT(lineCount(0.64f, yellow), 20) << "bandwidth";
    const int startX = x(-0.15f);
    const int startWhite = countPixels(startX, lineBottom(0.3f), startX + 200, lineTop(0.3f) - 6, white);
    const int startGrey = countPixels(startX, lineBottom(0.3f), startX + 200, lineTop(0.3f) - 6, grey);
    EXPECT_EQ(startWhite > 20, c.startWhite);
    // Grey is expected for white text as well, because of its letter edges; only the client row
    // must have none.
    EXPECT_EQ(startGrey > 20, c.startWhite || c.startGrey);
    EXPECT_GT(countPixels(startX, lineBottom(0.25f), startX + 200, lineTop(0.25f) - 6, white), 20) << "Disconnect";
    // Ship 1's stats are looked for left of the middle and ship 2's right of it, each in its own
    // colour. The second set is missing while the server still waits for a client.
    EXPECT_GT(countPixels(0, lineBottom(0.41f), x(0.0f), lineTop(0.41f) - 8, paleGreen), 10) << "ship 1's stats";
    EXPECT_EQ(countPixels(x(0.0f), lineBottom(0.41f), kGlTestWidth, lineTop(0.41f) - 8, paleBlue) > 10,
              c.secondShipStats)
        << "ship 2's stats";
  }
}

}  // namespace
