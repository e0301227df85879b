// The high-score screen.
#pragma once
#include <cstdint>

extern uint8_t scoreInsertPending;   // the run still has to be placed in the table
extern uint8_t initialsEntryActive;  // the game-over screen runs the initials entry

void runHighScoresScreen();
