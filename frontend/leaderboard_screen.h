// The world leaderboard screen: one category's list, ten entries to a page.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

extern uint8_t worldScoresLoaded;   // a list has been read from the file
extern int32_t worldScoresPage;     // 0-based page
extern int32_t worldScoreCount;
extern std::vector<std::string> worldScoreNames;   // in file order
extern std::vector<std::string> worldScoreValues;  // the score lines as sent
extern float worldScoresPollTimer;  // countdown to the next read of "LBscores.dat"

constexpr int32_t kWorldScoresPerPage = 10;

void runWorldLeaderboardScreen();

// Decisions, apart from drawing.
// One frame's decisions of the screen: entry, poll, fade, input, hand-over.
void stepWorldLeaderboardScreen();
// Reads "LBscores.dat" (or `path`) and replaces the list when it holds one.
void readWorldScores(const char* path);
// One poll step of the screen.
void pollWorldScores(float delta);
bool worldScoresHasNextPage();
bool worldScoresHasPreviousPage();
void stepWorldScoresPage(bool right, bool left);
