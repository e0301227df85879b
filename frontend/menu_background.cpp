#include "frontend/menu_background.h"

void initMenuBackground() {}
void animateMenuBackground(float /*dt*/) {}
void drawMenuBackground() {}
