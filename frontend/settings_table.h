// The settings file's entries: what each line of nx2config.cfg holds, the
// values it may take, the value of a fresh install and the variable it binds.
// The choices the settings screen steps through are these lists, in the order
// it steps, with the labels it shows.
#pragma once
#include <cstdint>

#include "platform/frame_clock.h"
#include "platform/settings.h"
#include "render/clouds.h"

// Each entry holds the value stored in the variable, the word written in the file and the label on
// the screen. Changing a word changes which existing settings files still match, while changing a
// label affects the display only.
inline constexpr SettingChoice<int32_t> kVSyncChoices[] = {
    {-1, "Default", "Vertical Sync: Default"}, {0, "No", "Vertical Sync: Off"}, {1, "Yes", "Vertical Sync: On"}};
// The element type is uint8_t because it has to match the bound variable, as it does for the
// shaders.
inline constexpr SettingChoice<uint8_t> kFullscreenChoices[] = {{1, "Yes", "Fullscreen: On"},
                                                                 {0, "No", "Fullscreen: Off"}};
// Values start at 1, so a value is one more than its position and must not be used as an index.
inline constexpr SettingChoice<int32_t> kDetailChoices[] = {{1, "Low", "Texture Detail: Low"},
                                                            {2, "Medium", "Texture Detail: Medium"},
                                                            {3, "High", "Texture Detail: High"},
                                                            {4, "VeryHigh", "Texture Detail: VeryHigh"}};
// Stepping goes by what the display supports, but the text still comes from here: a count missing
// from the list, such as 3, would show an empty row.
inline constexpr SettingChoice<int32_t> kAaChoices[] = {
    {1, "1", "Antialiasing: Off"}, {2, "2", "Antialiasing: 2x"}, {4, "4", "Antialiasing: 4x"},
    {6, "6", "Antialiasing: 6x"},  {8, "8", "Antialiasing: 8x"}, {16, "16", "Antialiasing: 16x"}};
// Each value is twice the one before, so doubling from 1 lands on a listed value up to 16.
inline constexpr SettingChoice<int32_t> kAnisotropyChoices[] = {
    {1, "1", "Anisotropic Filtering: Off"}, {2, "2", "Anisotropic Filtering: 2x"},
    {4, "4", "Anisotropic Filtering: 4x"},  {8, "8", "Anisotropic Filtering: 8x"},
    {16, "16", "Anisotropic Filtering: 16x"}};
// The order is that of stepping, not of speed: unlocked stands between 60 and 30.
inline constexpr SettingChoice<int32_t> kFrameRateChoices[] = {{FR_60, "60", "Frame Rate: 60"},
                                                               {FR_UNLOCKED, "unlocked", "Frame Rate: unlocked"},
                                                               {FR_30, "30", "Frame Rate: 30"}};
inline constexpr SettingChoice<int32_t> kViewChoices[] = {{2, "Low", "ViewDistance: Low"},
                                                          {3, "Medium", "ViewDistance: Medium"},
                                                          {4, "High", "ViewDistance: High"},
                                                          {5, "VeryHigh", "ViewDistance: VeryHigh"}};
// The file words have no space where the labels do, as in MovingLow and Moving Low.
inline constexpr SettingChoice<int32_t> kCloudChoices[] = {{CL_OFF, "Off", "Clouds: Off"},
                                                           {CL_STATIC, "Static", "Clouds: Static"},
                                                           {CL_MOVING_LOW, "MovingLow", "Clouds: Moving Low"},
                                                           {CL_MOVING_HIGH, "MovingHigh", "Clouds: Moving High"}};
// These floats are exact in binary, so a stored value can be compared for equality with its entry.
// A step such as 0.1 would be rounded.
inline constexpr SettingChoice<float> kParticleChoices[] = {{0.0f, "Off", "Particles: Off"},
                                                            {0.5f, "Low", "Particles: Low"},
                                                            {1.0f, "Medium", "Particles: Medium"},
                                                            {2.0f, "High", "Particles: High"},
                                                            {4.0f, "VeryHigh", "Particles: VeryHigh"}};
inline constexpr SettingChoice<int32_t> kModelChoices[] = {{0, "Simple", "Models: Simple"},
                                                           {1, "Detailed", "Models: Detailed"}};
// The words are those of the fullscreen list, but here No comes first.
inline constexpr SettingChoice<int32_t> kCompressionChoices[] = {{0, "No", "Texture Compression: Off"},
                                                                 {1, "Yes", "Texture Compression: On"}};
inline constexpr SettingChoice<uint8_t> kShaderChoices[] = {{0, "No", "Shaders: Off"}, {1, "Yes", "Shaders: On"}};

// The loudest of the sound and music volumes; 0 is off.
constexpr int32_t kMaxVolume = 10;

// The file's lines in their order.
extern const SettingsTable kSettingsTable;
