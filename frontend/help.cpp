#include "frontend/help.h"

void runHelpScreen() {}
