// The GL tests' drawing surface: one window that every suite shares.
#pragma once

constexpr int kGlTestWidth = 1024;
constexpr int kGlTestHeight = 768;

// Opens that window and makes its context current; a suite that closes it to
// open the game's own opens it again for the suites after it.
bool openTestWindow();
