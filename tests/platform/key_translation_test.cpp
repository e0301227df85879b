/*
 * Runs a table of SDL key codes through sysVirtualKeyFromSdl and compares each result with the
 * Windows virtual-key code the game expects.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/system/sys_window.h"

TEST(KeyTranslation, SdlKeysGiveWindowsVirtualKeys) {
  // Several SDL keys may share one code: both Shift keys give 0x10, and the keypad's Enter gives
  // Return's 0x0D. The keypad's period (0x6E) and the main one (0xBE) stay apart. A key without a
  // counterpart gives 0.
  const struct {
    SDL_Keycode sdl;
    int vk;
  } cases[] = {
      {SDLK_a, 'A'},          {SDLK_z, 'Z'},          {SDLK_0, '0'},          {SDLK_9, '9'},
      {SDLK_UP, 0x26},        {SDLK_DOWN, 0x28},      {SDLK_LEFT, 0x25},      {SDLK_RIGHT, 0x27},
      {SDLK_RETURN, 0x0D},    {SDLK_KP_ENTER, 0x0D},  {SDLK_ESCAPE, 0x1B},    {SDLK_SPACE, 0x20},
      {SDLK_BACKSPACE, 0x08}, {SDLK_DELETE, 0x2E},    {SDLK_LSHIFT, 0x10},    {SDLK_RSHIFT, 0x10},
      {SDLK_LCTRL, 0x11},     {SDLK_LALT, 0x12},      {SDLK_F1, 0x70},        {SDLK_F12, 0x7B},
      {SDLK_KP_0, 0x60},      {SDLK_KP_9, 0x69},      {SDLK_KP_PERIOD, 0x6E}, {SDLK_PERIOD, 0xBE},
      {SDLK_COMMA, 0xBC},     {SDLK_MINUS, 0xBD},     {SDLK_SLASH, 0xBF},     {SDLK_TAB, 0x09},
      {SDLK_PAUSE, 0x13},     {SDLK_SEMICOLON, 0xBA}, {SDLK_QUOTE, 0xDE},     {SDLK_UNKNOWN, 0},
      {SDLK_AUDIOPLAY, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(sysVirtualKeyFromSdl(c.sdl), c.vk) << SDL_GetKeyName(c.sdl);
}
