/*
 * Ties the lines of the settings file to the game's variables. Each constant pairs a line with the
 * variable it binds, a value for a fresh install and the choices or range it accepts, the choices
 * being the lists that settings_table.h declares. The constants are gathered in one array of
 * pointers, and kSettingsTable hands that array and its length to the code that handles the file.
 */
#include "frontend/settings_table.h"

#include "audio/sound.h"
#include "frontend/online_name.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/simple_models.h"
#include "render/textures.h"
#include "world/explosions.h"
#include "world/stages.h"

namespace {

// A size of 1024x768 on a fresh install.
constexpr int32_t kDefaultResolution = 2;

// Older spellings of "off": no multisampling, no anisotropic filtering.
constexpr SettingChoice<int32_t> kOlderOffWords[] = {{1, "0", nullptr}};

// The file names the fullscreen switch; the window keeps the player's choice as `windowed` too.
void windowedFromFullscreen() { windowed = fullscreen ? 0 : 1; }

constexpr SizeSetting kResolution("Resolution=", resolutions, kDefaultResolution, resolutionIndex, windowWidth,
                                  windowHeight);
constexpr ChoiceSetting<int32_t> kVSync =
    ChoiceSetting<int32_t>("vSync=", kVSyncChoices, -1, vSyncMode).defaultWhenUnmatched();
// The hook after the choice keeps the two switches opposite: Yes gives fullscreen 1 and windowed
// 0.
constexpr ChoiceSetting<uint8_t> kFullscreen =
    ChoiceSetting<uint8_t>("Fullscreen=", kFullscreenChoices, 1, fullscreen).then(windowedFromFullscreen);
// The third argument is a choice's value, not its position: 4 is VeryHigh here but High in the
// view distance list, which starts at 2.
constexpr ChoiceSetting<int32_t> kTextureDetail("TextureDetail=", kDetailChoices, 4, textureDetail);
// The list itself has no "0", so an old line AASamples=0 is matched through the extra word and
// gives 1, which is Off.
constexpr ChoiceSetting<int32_t> kAaSamples =
    ChoiceSetting<int32_t>("AASamples=", kAaChoices, 1, aaSamples).alsoReading(kOlderOffWords);
constexpr ChoiceSetting<int32_t> kAnisotropy =
    ChoiceSetting<int32_t>("Anisotropy=", kAnisotropyChoices, 1, anisotropy).alsoReading(kOlderOffWords);
constexpr ChoiceSetting<int32_t> kFrameRate("FrameRate=", kFrameRateChoices, FR_60, frameRate);
constexpr ChoiceSetting<int32_t> kViewDistance("ViewDistance=", kViewChoices, 4, viewDistance);
constexpr ChoiceSetting<int32_t> kClouds("Clouds=", kCloudChoices, CL_MOVING_HIGH, clouds);
constexpr ChoiceSetting<float> kParticles("Particles=", kParticleChoices, 2.0f, particles);
constexpr ChoiceSetting<int32_t> kModels("Models=", kModelChoices, 1, models);
constexpr LevelSetting kSound("Sound=", kMaxVolume, 5, soundVolume);
constexpr LevelSetting kMusic("Music=", kMaxVolume, 5, musicVolume);
constexpr DeviceSetting kPlayer1Device("Gamepad=", 0, playerControls[0].device);
// The second player's line holds the device alone.
constexpr DeviceSetting kPlayer2Device("", 1, playerControls[1].device, &playerControls[0].device);

// Fire 1, fire 2, fire 3 and pause of each player.
constexpr int32_t* kButtons[] = {
    &playerControls[0].fire1Button, &playerControls[0].fire2Button, &playerControls[0].fire3Button,
    &playerControls[0].pauseButton, &playerControls[1].fire1Button, &playerControls[1].fire2Button,
    &playerControls[1].fire3Button, &playerControls[1].pauseButton};
// Paired with kButtons by position, so both arrays must keep the same length and order. Both
// players start with buttons 0 to 3.
constexpr int32_t kDefaultButtons[] = {0, 1, 2, 3, 0, 1, 2, 3};
constexpr NumbersSetting kButtonBindings(kButtons, kDefaultButtons, 0, kSysJoystickButtons - 1);

constexpr int32_t* kKeys[] = {&keyBindings[0], &keyBindings[1], &keyBindings[2], &keyBindings[3],
                              &keyBindings[4], &keyBindings[5], &keyBindings[6], &keyBindings[7]};
// Codes run from 1 to 255, so 0 is not a binding. The screens use these values as indices into
// keyDown.
constexpr NumbersSetting kKeyBindings(kKeys, kDefaultKeyBindings, 1, 255);

// The letter codes of the online name.
constexpr CountedSetting kOnlineName(onlineName, onlineNameLength, 0, 63);

constexpr int32_t* kProgress[] = {&unlockProgress[0], &unlockProgress[1], &unlockProgress[2]};
constexpr int32_t kDefaultProgress[] = {-1, 0, 0};
// What the player has unlocked, which another copy of the game may have raised meanwhile.
constexpr NumbersSetting kUnlockProgress = NumbersSetting(kProgress, kDefaultProgress, -1, 3).onlyRises();

constexpr ChoiceSetting<int32_t> kCompression =
    ChoiceSetting<int32_t>("EnableS3TC=", kCompressionChoices, 1, enableS3TC).asWord();
constexpr ChoiceSetting<uint8_t> kShaders =
    ChoiceSetting<uint8_t>("useShaders=", kShaderChoices, 1, shadersEnabled).asWord();

// The buttons, keys, online name and progress entries are built without a line name, so moving one
// changes which lines it stands for. A new setting has to be listed here to be reached through the
// table.
constexpr const Setting* kEntries[] = {
    &kResolution, &kVSync,      &kFullscreen,     &kTextureDetail, &kAaSamples,     &kAnisotropy,  &kFrameRate,
    &kViewDistance, &kClouds,   &kParticles,      &kModels,        &kSound,         &kMusic,       &kPlayer1Device,
    &kPlayer2Device, &kButtonBindings, &kKeyBindings, &kOnlineName,  &kUnlockProgress, &kCompression, &kShaders,
};

}  // namespace

// The count follows from the array. The extern declaration in the header gives this constant
// external linkage; without it a constexpr object would be private to its file.
constexpr SettingsTable kSettingsTable = {kEntries, sizeof kEntries / sizeof kEntries[0]};
