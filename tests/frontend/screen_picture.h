// A clean slate for the menu pictures: no keys or pads down, the screen
// globals of an interactive screen, no transition, and the game's drawing
// defaults; with the text colours and the band of a text line to look in.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "frontend/menu.h"
#include "frontend/transition.h"
#include "platform/input.h"
#include "render/layout.h"
#include "tests/gl_pixels.h"
#include "tests/gl_scene.h"

class ScreenPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useGameDrawDefaults();
    std::memset(keyDown, 0, sizeof keyDown);
    for (ControlState& c : playerControls) c = ControlState();
    screenDelta = 1.0f;
    screenTimer = kFadeInLength;
    screenPhase = SP_ACTIVE;
    screenAlpha = 255;
    menuCursor = 1;
    transitionOut = transitionIn = 0;
  }
  static bool white(Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }
  static bool orange(Pixel p) { return p.r > 200 && p.g > 90 && p.g < 170 && p.b < 40; }
  static bool yellow(Pixel p) { return p.r > 200 && p.g > 200 && p.b < 40; }
  // The bottom of the band of one text line whose baseline sits at layout v.
  static int lineBottom(float v) { return static_cast<int>(toScreenY(v)) - 4; }
};
