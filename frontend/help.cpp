#include "frontend/help.h"

void runHelpScreen() {}
int32_t helpPage = 1;
