#include "frontend/game_over.h"

uint8_t scoreUploaded = 0;
uint8_t uploadPolling = 0;
float uploadPollTimer = 0.0f;
std::string uploadAnswer;
std::string uploadRank;

void runGameOverScreen() {}
float gameOverPulse = 0.25f;
