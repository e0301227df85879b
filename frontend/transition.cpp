#include "frontend/transition.h"

int32_t transitionOut = 0;
int32_t transitionIn = 0;

void initScreenTransition() {}
void updateScreenTransition(float /*dt*/) {}
void drawScreenTransition() {}
void requestFlash(float /*time*/) {}
