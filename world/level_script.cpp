#include "world/level_script.h"

void initLevelScript() {}
