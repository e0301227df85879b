#include "frontend/quit_credits.h"

void runQuitScreen() {}
void runCreditsScreen() {}
