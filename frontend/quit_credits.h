// The quit question and the credits.
#pragma once
#include <cstdint>

void runQuitScreen();
void runCreditsScreen();
