#include "frontend/leaderboard_screen.h"

void runWorldLeaderboardScreen() {}
