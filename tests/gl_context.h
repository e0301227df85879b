// The GL tests' drawing surface: one window that every suite shares.
#pragma once
#include <cstdint>

constexpr int kGlTestWidth = 1024;
constexpr int kGlTestHeight = 768;

// Opens that window and makes its context current; a suite that closes it to
// open the game's own opens it again for the suites after it.
bool openTestWindow();

// For a suite that tests the game's own window: the shared window gives way
// to it, windowed, without antialiasing or shaders, at the resolution asked.
// closeGameWindow puts back the video settings it found and opens the shared
// window again for the suites after it.
bool openGameWindow(int32_t resolution, int32_t width, int32_t height);
bool closeGameWindow();
