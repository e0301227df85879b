// The help pages.
#pragma once
#include <cstdint>

void runHelpScreen();
