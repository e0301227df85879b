// The help pages.
#pragma once
#include <cstdint>

void runHelpScreen();

extern int32_t helpPage;  // 1..7, the page shown
