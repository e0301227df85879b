/*
 * Checks the settings screen through two kinds of access: stepping a row directly and reading its
 * text, or pressing keys and running whole screen frames. Nine video rows change only the copy in
 * pendingVideo, and the Apply row moves that copy into the live globals and asks for a new window.
 * The other value rows write their live global at once. The fixture therefore sets the live
 * globals first and copies them into pendingVideo last, and a test that opens the screen gets a
 * fresh copy from its fade-in frame.
 */
#include "frontend/settings_screen.h"

#include <cstring>
#include <functional>

#include "audio/sound.h"
#include "platform/frame_clock.h"
#include "platform/window.h"
#include "render/clouds.h"
#include "render/simple_models.h"
#include "render/textures.h"
#include "tests/frontend/screen_fixture.h"
#include "tests/platform/settings_reset.h"
#include "tests/temp_folder.h"
#include "world/explosions.h"

namespace {

class SettingsScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    resetSettings(0);
    ScreenTest::SetUp();
    maxAnisotropy = 16;
    soundVolumePtr = &soundVolume;
    musicVolumePtr = &musicVolume;
    std::memset(aaSupport, 0, sizeof aaSupport);
    // The index is a sample count, and 1 means no multisampling. With 1, 2 and 4 set, the
    // antialiasing row runs Off, 2x, 4x and back to Off.
    aaSupport[0] = aaSupport[1] = aaSupport[2] = aaSupport[4] = 1;
    aaSupportProbed = 1;  // the display's answers, as a probe would leave them
    recreateWindowRequest = 0;
    videoFallbackNotice = VF_NONE;
    gameState = GS_CONFIG;
    // Has to come after the reset, because it copies the live settings. Tests that step rows
    // without opening the screen start from this copy, so an earlier copy would carry over the
    // values of the case before.
    loadPendingVideo();
  }

  // The screen, faded in, waiting for input on a row.
  static void openOn(int32_t row) {
    // A test that wants its own value in pendingVideo must write it after this call, since the
    // fade-in frame replaces the whole copy.
    gameState = GS_CONFIG;
    stepConfigScreen();  // a fade-in frame takes the live settings
    makeActive();
    menuCursor = row;
  }
  static void pressAndStep(int key) {
    press(key);
    stepConfigScreen();
  }
  // The texts a row shows after each of `steps` steps in one direction.
  static std::vector<std::string> walk(int32_t row, int direction, int steps) {
    // The text is read after each step, so the starting value is not in the list. A walk that goes
    // once round ends with the starting text: vertical sync from Default gives Off, On, Default.
    std::vector<std::string> texts;
    for (int i = 0; i < steps; ++i) {
      stepConfigRow(row, direction);
      texts.push_back(configRowText(row));
    }
    return texts;
  }
  // Leaving the screen saves the settings file. A member, not made in SetUp:
  // the tests that loop over cases call SetUp again.
  TempWorkingFolder folder{"nx2-settings-screen"};
};

using Texts = std::vector<std::string>;

// Each case starts from the reset settings, so the expected list also pins the default value and
// the place where the row wraps.
TEST_F(SettingsScreenTest, EveryValueRowCyclesThroughItsTextsBothWays) {
  struct Case {
    int32_t row;
    int direction;
    Texts texts;
  };
  // The resolution starts at index 2, 1024x768. One step right gives 1152x864, while three steps
  // left give 800x600, then 640x480, then wrap to the last entry, 2560x1600.
  const Case cases[] = {
      {CR_RESOLUTION, +1, {"Resolution: 1152x864"}},
      {CR_RESOLUTION, -1, {"Resolution: 800x600", "Resolution: 640x480", "Resolution: 2560x1600 (16:10)"}},
      {CR_VSYNC, +1, {"Vertical Sync: Off", "Vertical Sync: On", "Vertical Sync: Default"}},
      {CR_VSYNC, -1, {"Vertical Sync: On", "Vertical Sync: Off", "Vertical Sync: Default"}},
      {CR_FULLSCREEN, +1, {"Fullscreen: Off", "Fullscreen: On"}},
      {CR_FULLSCREEN, -1, {"Fullscreen: Off", "Fullscreen: On"}},
      {CR_FRAME_RATE, +1, {"Frame Rate: unlocked", "Frame Rate: 30", "Frame Rate: 60"}},
      {CR_FRAME_RATE, -1, {"Frame Rate: 30", "Frame Rate: unlocked", "Frame Rate: 60"}},
      {CR_TEXTURE_DETAIL, +1, {"Texture Detail: Low", "Texture Detail: Medium"}},
      {CR_TEXTURE_DETAIL, -1, {"Texture Detail: High"}},
      {CR_COMPRESSION, +1, {"Texture Compression: Off", "Texture Compression: On"}},
      {CR_ANISOTROPY, +1,
       {"Anisotropic Filtering: 2x", "Anisotropic Filtering: 4x", "Anisotropic Filtering: 8x",
        "Anisotropic Filtering: 16x", "Anisotropic Filtering: Off"}},
      {CR_ANISOTROPY, -1, {"Anisotropic Filtering: 16x", "Anisotropic Filtering: 8x"}},
      {CR_VIEW_DISTANCE, +1, {"ViewDistance: VeryHigh", "ViewDistance: Low"}},
      {CR_VIEW_DISTANCE, -1, {"ViewDistance: Medium", "ViewDistance: Low", "ViewDistance: VeryHigh"}},
      {CR_CLOUDS, +1, {"Clouds: Off", "Clouds: Static", "Clouds: Moving Low", "Clouds: Moving High"}},
      {CR_CLOUDS, -1, {"Clouds: Moving Low"}},
      {CR_PARTICLES, +1, {"Particles: VeryHigh", "Particles: Off", "Particles: Low", "Particles: Medium"}},
      {CR_PARTICLES, -1, {"Particles: Medium", "Particles: Low", "Particles: Off", "Particles: VeryHigh"}},
      {CR_MODELS, +1, {"Models: Simple", "Models: Detailed"}},
      {CR_SHADERS, -1, {"Shaders: Off", "Shaders: On"}},
      {CR_SOUND_VOLUME, +1, {"Sound Volume:  6", "Sound Volume:  7", "Sound Volume:  8", "Sound Volume:  9",
                             "Sound Volume: 10", "Sound Volume: Off", "Sound Volume:  1"}},
      {CR_MUSIC_VOLUME, -1, {"Music Volume:  4", "Music Volume:  3", "Music Volume:  2", "Music Volume:  1",
                             "Music Volume: Off", "Music Volume: 10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " direction " << c.direction);
    // Puts the row back to its default before the walk. Without it the second case would start at
    // 1152x864, left by the first, and its first step left would show 1024x768.
    SetUp();
    EXPECT_EQ(walk(c.row, c.direction, static_cast<int>(c.texts.size())), c.texts);
  }
}

TEST_F(SettingsScreenTest, AntialiasingOffersOnlyTheCountsTheDisplayHas) {
  // Three steps go once round the three offered counts, so the walk to the left on the next line
  // starts from Off again.
  EXPECT_EQ(walk(CR_ANTIALIASING, +1, 3), (Texts{"Antialiasing: 2x", "Antialiasing: 4x", "Antialiasing: Off"}));
  EXPECT_EQ(walk(CR_ANTIALIASING, -1, 3), (Texts{"Antialiasing: 4x", "Antialiasing: 2x", "Antialiasing: Off"}));
  // Eight samples as well, and six cleared because of it: 4 goes to 8, 8 to 16 only when offered.
  aaSupport[8] = 1;
  // Written straight into the pending copy to choose the starting count. From 4 a step right skips
  // the unoffered 6 and lands on 8, and the next finds no 16 and wraps to Off.
  pendingVideo.aaSamples = 4;
  EXPECT_EQ(walk(CR_ANTIALIASING, +1, 2), (Texts{"Antialiasing: 8x", "Antialiasing: Off"}));
  // A count from the file the display lacks steps to its neighbours among those it has.
  aaSupport[8] = 0;
  // The starting count is itself no longer offered. A step left must still find its way down, past
  // 6, to 4.
  pendingVideo.aaSamples = 8;
  EXPECT_EQ(walk(CR_ANTIALIASING, -1, 1), Texts{"Antialiasing: 4x"});
  // Without multisampling the row stays Off both ways.
  std::memset(aaSupport, 0, sizeof aaSupport);
  // Leaves only the entries that mean no multisampling, so a step in either direction has nowhere
  // else to go.
  aaSupport[0] = aaSupport[1] = 1;
  pendingVideo.aaSamples = 1;
  EXPECT_EQ(walk(CR_ANTIALIASING, +1, 1), Texts{"Antialiasing: Off"});
  EXPECT_EQ(walk(CR_ANTIALIASING, -1, 1), Texts{"Antialiasing: Off"});
}

TEST_F(SettingsScreenTest, AnisotropyFollowsTheDriversLargestValue) {
  // With a limit of 4 the row loses 8x and 16x, so a step right from 4x wraps to Off and a step
  // left from Off lands on 4x instead of 16x.
  maxAnisotropy = 4;
  EXPECT_EQ(walk(CR_ANISOTROPY, +1, 3),
            (Texts{"Anisotropic Filtering: 2x", "Anisotropic Filtering: 4x", "Anisotropic Filtering: Off"}));
  EXPECT_EQ(walk(CR_ANISOTROPY, -1, 1), Texts{"Anisotropic Filtering: 4x"});
  maxAnisotropy = 0;  // no anisotropic filtering at all
  // The row still holds the 4x from the walk before. With a limit of 0 the step leaves that value
  // alone; it does not turn it to Off.
  EXPECT_EQ(walk(CR_ANISOTROPY, +1, 1), Texts{"Anisotropic Filtering: 4x"});
}

// Only the text is read here, no row is stepped. The first three values belong to the pending copy
// and the last two are live globals, because that is where the rows read them from. Volume 11 is
// just past the top value of 10.
TEST_F(SettingsScreenTest, ValuesOutsideARowsListShowNoText) {
  pendingVideo.resolutionIndex = 20;
  pendingVideo.vSyncMode = 2;
  pendingVideo.anisotropy = 32;
  particles = 3.0f;
  soundVolume = 11;
  for (int32_t row : {CR_RESOLUTION, CR_VSYNC, CR_ANISOTROPY, CR_PARTICLES, CR_SOUND_VOLUME}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(configRowText(row), "");
  }
}

TEST_F(SettingsScreenTest, ImmediateRowsChangeTheLiveSettingAndASoundStepIsHeard) {
  openOn(CR_FRAME_RATE);
  pressAndStep(VK_RIGHT);
  // The frame rate goes from 60 to unlocked in the live global during the same frame, and the
  // pending copy is not involved, so the Apply row has nothing to offer.
  EXPECT_EQ(frameRate, FR_UNLOCKED);
  EXPECT_FALSE(pendingVideoDiffers());
  struct Case {
    int32_t start, key, expected;
    bool heard;
  };
  // The blip is requested when the new volume is not Off. Going 5 to 6 or wrapping 0 to 10 is
  // heard; 10 wrapping to 0 and 1 falling to 0 are silent.
  for (const Case& c : {Case{5, VK_RIGHT, 6, true}, Case{10, VK_RIGHT, 0, false}, Case{0, VK_LEFT, 10, true},
                        Case{1, VK_LEFT, 0, false}}) {
    SCOPED_TRACE(c.start);
    clearSounds();
    soundVolume = c.start;
    menuCursor = CR_SOUND_VOLUME;
    pressAndStep(c.key);
    EXPECT_EQ(soundVolume.load(), c.expected);
    EXPECT_EQ(soundRequested(SND_MENU_BLIP), c.heard);
  }
  clearSounds();
  menuCursor = CR_MUSIC_VOLUME;
  pressAndStep(VK_RETURN);  // Select steps like Right
  EXPECT_EQ(musicVolume.load(), 6);
  // The music volume went from 5 to 6, also above zero, yet only the sound volume row plays a
  // sample blip.
  EXPECT_FALSE(soundRequested(SND_MENU_BLIP));
}

TEST_F(SettingsScreenTest, VideoRowsArePendingUntilApplied) {
  openOn(CR_RESOLUTION);
  pressAndStep(VK_LEFT);
  // The pending index drops from 2 to 1 while the live one stays at 2; a row counts as pending
  // while the two differ.
  EXPECT_EQ(pendingVideo.resolutionIndex, 1);
  EXPECT_EQ(resolutionIndex, 2);
  EXPECT_TRUE(configRowPending(CR_RESOLUTION));
  EXPECT_TRUE(pendingVideoDiffers());
  // Stepping back to the live value clears the row and the Apply row's light.
  pressAndStep(VK_RIGHT);
  EXPECT_FALSE(configRowPending(CR_RESOLUTION));
  EXPECT_FALSE(pendingVideoDiffers());

  // Apply with nothing pending only plays the selection sound.
  menuCursor = CR_APPLY;
  clearSounds();
  pressAndStep(VK_RETURN);
  EXPECT_TRUE(soundRequested(SND_MENU_BLIP));
  EXPECT_EQ(recreateWindowRequest, 0);

  // Each of the nine, changed and applied, reaches the live settings and asks for a new window.
  const int32_t rows[] = {CR_RESOLUTION, CR_VSYNC,       CR_FULLSCREEN,     CR_TEXTURE_DETAIL, CR_COMPRESSION,
                          CR_ANTIALIASING, CR_ANISOTROPY, CR_VIEW_DISTANCE, CR_SHADERS};
  // The rows are stepped directly, not by keys, so the cursor stays on Apply and the next Enter
  // applies all nine together. Each is one step right of its default, which gives the numbers
  // expected below.
  for (int32_t row : rows) stepConfigRow(row, +1);
  for (int32_t row : rows) EXPECT_TRUE(configRowPending(row)) << row;
  pressAndStep(VK_RETURN);
  EXPECT_EQ(recreateWindowRequest, 1);
  EXPECT_EQ(resolutionIndex, 3);
  EXPECT_EQ(vSyncMode, 0);
  // The global has the opposite sense to the row: "Fullscreen: Off" is stored as windowed 1.
  EXPECT_EQ(windowed, 1);
  EXPECT_EQ(textureDetail, 1);
  EXPECT_EQ(enableS3TC, 0);
  EXPECT_EQ(aaSamples, 2);
  EXPECT_EQ(anisotropy, 2);
  EXPECT_EQ(viewDistance, 5);
  EXPECT_EQ(shadersEnabled, 0);
  // After an apply the pending copy and the live settings agree again, and the screen stays open
  // and active, so the player can go on changing rows.
  EXPECT_FALSE(pendingVideoDiffers());
  EXPECT_EQ(gameState, GS_CONFIG);
  EXPECT_EQ(screenPhase, SP_ACTIVE);
}

TEST_F(SettingsScreenTest, ApplyTakesSelectAloneAndBackTakesSelectOnly) {
  openOn(CR_APPLY);
  // Something has to be pending, because Apply requests no window when nothing differs and the
  // test could not tell a refused press from an empty one.
  stepConfigRow(CR_RESOLUTION, +1);
  press(VK_RETURN);
  pressAndStep(VK_RIGHT);  // Right in the same frame: nothing is applied
  EXPECT_EQ(recreateWindowRequest, 0);
  // Both keys are used up although the frame applied nothing, so neither can act in the next
  // frame.
  EXPECT_EQ(keyDown[VK_RETURN], 0);
  EXPECT_EQ(keyDown[VK_RIGHT], 0);

  menuCursor = CR_BACK;
  pressAndStep(VK_RIGHT);
  EXPECT_EQ(screenPhase, SP_ACTIVE);
  pressAndStep(VK_RETURN);
  EXPECT_EQ(screenPhase, SP_FADE_OUT);
  EXPECT_EQ(nextGameState, GS_TITLE);
}

TEST_F(SettingsScreenTest, LeavingDropsPendingValuesAndReturnsToTheConfigRow) {
  for (int key : {int(VK_ESCAPE), int('X')}) {  // the fixed key and the bound Fire2 key
    SCOPED_TRACE(key);
    SetUp();
    openOn(CR_RESOLUTION);
    pressAndStep(VK_RIGHT);
    clearSounds();
    pressAndStep(key);
    EXPECT_TRUE(soundRequested(SND_MENU_BLIP));
    EXPECT_EQ(screenPhase, SP_FADE_OUT);
    // The limit of 20 frames keeps a screen that does not leave from hanging the test; the state
    // check after the loop then fails.
    for (int i = 0; i < 20 && gameState == GS_CONFIG; ++i) stepConfigScreen();
    EXPECT_EQ(gameState, GS_TITLE);
    // Row 5 of the title menu is the one that opens this screen, so the cursor returns to where
    // the player came from.
    EXPECT_EQ(menuCursor, 5);
    EXPECT_EQ(screenPhase, SP_FADE_IN);
    // The step right had moved only the pending index to 3. Leaving without Apply keeps the live 2
    // and requests no window.
    EXPECT_EQ(resolutionIndex, 2);
    EXPECT_EQ(recreateWindowRequest, 0);
    // The next visit starts from the live value.
    gameState = GS_CONFIG;
    stepConfigScreen();
    EXPECT_EQ(configRowText(CR_RESOLUTION), "Resolution: 1024x768");
    EXPECT_FALSE(configRowPending(CR_RESOLUTION));
  }
}

TEST_F(SettingsScreenTest, SetupControlsOpensOnRightOrSelect) {
  for (int key : {int(VK_RIGHT), int(VK_RETURN)}) {
    SCOPED_TRACE(key);
    SetUp();
    openOn(CR_SETUP_CONTROLS);
    pressAndStep(key);
    EXPECT_TRUE(soundRequested(SND_MENU_BLIP));
    EXPECT_EQ(nextGameState, GS_SETUP_CONTROLS);
    for (int i = 0; i < 20 && gameState == GS_CONFIG; ++i) stepConfigScreen();
    EXPECT_EQ(gameState, GS_SETUP_CONTROLS);
    EXPECT_EQ(menuCursor, 1);
  }
}

// Up from row 1 goes to the last row and Down from there goes back to 1. Moving the cursor has its
// own sound, different from the one for choosing.
TEST_F(SettingsScreenTest, CursorWrapsOverEighteenRows) {
  openOn(1);
  pressAndStep(VK_UP);
  EXPECT_EQ(menuCursor, 18);
  EXPECT_TRUE(soundRequested(SND_MENU_BLIP2));
  pressAndStep(VK_DOWN);
  EXPECT_EQ(menuCursor, 1);
}

TEST_F(SettingsScreenTest, AfterTheNewWindowThePendingCopyShowsWhatIsInForce) {
  openOn(CR_ANTIALIASING);
  pressAndStep(VK_RIGHT);
  menuCursor = CR_APPLY;
  pressAndStep(VK_RETURN);
  ASSERT_EQ(recreateWindowRequest, 1);
  // The main loop's new window had to do without multisampling.
  recreateWindowRequest = 0;
  // Stands for a live setting changed from outside while the screen is open: 2 samples were
  // applied but only 1 is in force.
  aaSamples = 1;
  videoFallbackNotice = VF_AA_REFUSED;
  // An ordinary active frame has to notice the change and copy the live value again. Otherwise the
  // row would go on showing 2x and be marked as pending.
  stepConfigScreen();
  EXPECT_EQ(configRowText(CR_ANTIALIASING), "Antialiasing: Off");
  EXPECT_FALSE(pendingVideoDiffers());
  // Leaving clears the notice.
  pressAndStep(VK_ESCAPE);
  for (int i = 0; i < 20 && gameState == GS_CONFIG; ++i) stepConfigScreen();
  EXPECT_EQ(videoFallbackNotice, VF_NONE);
}

}  // namespace
