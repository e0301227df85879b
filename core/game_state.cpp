/*
 * Sets the starting state: the title screen, with no quit requested.
 */
#include "core/game_state.h"

int32_t gameState = GS_TITLE;
uint8_t quitRequested = 0;
