// The menu screen pattern and the globals every screen shares.
//
// A screen is one free function called by the draw pass while gameState holds
// its value. Each frame it steps its fade, draws, reads its input and, once its
// fade-out is over, hands over to nextGameState. The helpers below are those
// steps; a screen decides first (fade, input, hand-over) and then draws the
// ScreenView it captured before its input acted, so tests can check the
// decisions without a GL context.
#pragma once
#include <cstdint>

#include "render/layout.h"

struct Font;

enum ScreenPhase { SP_PRESS_FIRE = -1, SP_FADE_IN = 0, SP_ACTIVE = 1, SP_FADE_OUT = 2 };

extern float screenDelta;     // frameDelta, copied at the start of every draw pass
extern float screenTimer;     // 0..20 fading in, 20 while active, 20 upward fading out
extern int32_t screenPhase;   // ScreenPhase
extern int32_t nextGameState; // where the fade-out hands over to
extern int32_t menuCursor;    // 1-based row of the current screen
extern int32_t screenAlpha;   // opacity of the screen's texts, 0..255
extern float panelFade;       // opacity factor of the screen's panel

constexpr float kFadeInLength = 20.0f;
// A fade-out hands over once the timer passes this...
constexpr float kFadeOutEnd = 30.0f;
// ...or this, where the next state waits for the screen transition to cover the picture.
constexpr float kFadeOutCoveredEnd = 50.0f;

// Menu texts: headings orange, items white, both at screenAlpha.
struct TextColour {
  uint8_t r, g, b;
};
constexpr TextColour kHeadingColour = {255, 128, 0};
constexpr TextColour kItemColour = {255, 255, 255};
constexpr TextColour kPromptColour = {255, 255, 0};
extern const char* const kCursorMarker;  // "=>"

// What a screen draws this frame, taken after its fade step and before its input.
struct ScreenView {
  float timer;
  float panel;
  int32_t alpha;
  int32_t cursor;
  int32_t phase;
};
ScreenView captureScreenView();

// Each frame, before drawing: the fade-in ends, panelFade follows the timer, the timer runs.
// A screen that closes a run starts to read input with what is held dropped.
void stepScreenFade();
// The screens that close a run: the clear screen, the credits after it, the
// game-over screen and the world table opened from it. They act only on presses that begin while they read
// input, so a Fire held through the last fight cannot run through them.
bool closesRun(int32_t state);
// After the panel: the texts' opacity from the timer.
void updateScreenAlpha();
// The same two steps on a timer of the screen's own (the pause screen's, which
// runs over the frozen play): stepFade is true on the frame the fade-in ends.
bool stepFade(float& timer);
void updateAlpha(float timer);
// The fade-out is over: the timer has passed `limit` in SP_FADE_OUT.
bool screenFadeOutDone(float limit = kFadeOutEnd);
// The standard hand-over: the next screen starts its own fade-in on the next frame.
void handOverScreen(int32_t state, int32_t cursor);
// Starts the fade-out towards `state`.
void leaveScreen(int32_t state);

// Menu actions and their three sources: the fixed key, the bound key and the
// pad flag of the first `records` control records (player 1 alone as a rule).
enum MenuAction { MA_UP, MA_DOWN, MA_LEFT, MA_RIGHT, MA_SELECT, MA_BACK, MA_MORE_INFO };
// True when the action fires this frame; the fixed and bound key bytes are then
// cleared, so a held key acts once per key press.
bool menuActionFired(MenuAction action, int records = 1);
// True when any source of the action is active, without clearing anything:
// for rows where one action must know whether another fires in the same frame.
bool menuActionActive(MenuAction action, int records = 1);
// Up and down over `rows` rows with wrap-around and the cursor sound; true when the cursor moved.
bool moveMenuCursor(int rows);
// Clears the key bytes of an action without testing it.
void clearMenuActionKeys(MenuAction action);
// Select or Back closes a screen that only shows something: its fade-out starts
// with the blip. True when it did.
bool closeOnSelectOrBack();

// Drawing of the pattern (GL), between render/layout's beginScreen and endScreen.
// The panel, growing with the timer; nothing once panelFade is 0 or below.
void drawScreenPanel(const PanelShape& shape, const ScreenView& view);
void setTextColour(TextColour colour, int32_t alpha);
// Layout fractions: u -0.5..0.5 across the 4:3 area, v 0 at the bottom to 1 at the top.
void printMenuLine(const Font& font, float u, float v, const char* text);
void printMenuCentred(const Font& font, float v, const char* text);
