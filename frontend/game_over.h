// The game-over screen.
#pragma once
#include <cstdint>
#include <string>

// The world-leaderboard upload of this run.
extern uint8_t scoreUploaded;
extern uint8_t uploadPolling;
extern float uploadPollTimer;
extern std::string uploadAnswer;
extern std::string uploadRank;

void runGameOverScreen();

extern float gameOverPulse;  // phase of the red background pulse, 0..1
