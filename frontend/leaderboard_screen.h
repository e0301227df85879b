// The world leaderboard screen.
#pragma once
#include <cstdint>

void runWorldLeaderboardScreen();
