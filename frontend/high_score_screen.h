// The high-score screen and the initials entry of a finished run.
#pragma once
#include <cstdint>

extern uint8_t scoreInsertPending;   // the run still has to be placed in the table
extern uint8_t initialsEntryActive;  // the game-over screen runs the initials entry

void runHighScoresScreen();

extern int32_t initialsInsertIndex;  // rank index the run was placed at
extern int32_t initialsPosition;     // initials accepted so far, 0..3
extern int32_t initialsLetter;       // letter offered at the current position, 1..37

// Called by the game-over screen each frame while initialsEntryActive is set.
void runInitialsEntry();

// Decisions, apart from drawing.
// Places the run's score in the table of scoreCategory (the first frame).
void insertRunScore(float score, int32_t shipClass, int32_t stage);
// One frame of the initials entry's input.
void stepInitialsEntry(bool up, bool down, bool fire, bool back);
// The entry ended before its last Fire (a network client taken into the
// server's next run): the row keeps the letters as the cells show them (those
// accepted, the one offered, an underscore for each still ahead) and is saved
// at once. Does nothing unless a placed run is still being entered.
void closeInterruptedInitialsEntry();
// The selector's changes of the setup, right (+1) or left (-1) on a row.
void stepHighScoreMode(int direction);
void stepHighScoreDifficulty(int direction);
// One frame's decisions of the two stages of the high-score screen.
void stepHighScoreSelector();
void stepHighScoreTable();
// The category the selector and the table show: Mission has no Turbo table.
int32_t shownScoreCategory(int32_t category);
// Texts of a category.
const char* categoryModeName(int32_t category);   // "Classic A" ...
const char* categoryDifficultyName(int32_t category);  // "Training" ...
bool categoryIsSinglePlayer(int32_t category);
// The ship-class name of a table row ("A1" ...), or "" for other values.
const char* shipClassName(int32_t shipClass);
