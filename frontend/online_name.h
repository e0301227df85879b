// The online name: the name the world leaderboard knows the player by.
#pragma once
#include <cstdint>

constexpr int32_t kOnlineNameMax = 12;
extern int32_t onlineName[12];   // letter codes; only the first onlineNameLength count
extern int32_t onlineNameLength;

void runOnlineNameScreen();
// The chat line's typed text as the online name (on the online-name screen only).
void setOnlineNameFromText(const char* text);

// Cells of the screen: 1..63 the letters, then these two.
constexpr int32_t kNameCellBackspace = 64;
constexpr int32_t kNameCellDone = 65;
// Cursor moves over the grid.
int32_t onlineNameCursorUp(int32_t cursor);
int32_t onlineNameCursorDown(int32_t cursor);
int32_t onlineNameCursorRight(int32_t cursor);
int32_t onlineNameCursorLeft(int32_t cursor);
// One frame's decisions of the screen: fade, input, hand-over.
void stepOnlineNameScreen();
// Select on a cell: a letter is appended, Backspace removes the last one.
void selectOnlineNameCell(int32_t cell);
