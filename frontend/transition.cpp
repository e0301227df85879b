#include "frontend/transition.h"

void initScreenTransition() {}
void updateScreenTransition(float /*dt*/) {}
void drawScreenTransition() {}
void requestFlash(float /*time*/) {}
