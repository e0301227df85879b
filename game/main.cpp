/*
 * Runs the whole game and returns runGame's result as the exit code.
 */
#include "game/app.h"

int main() { return runGame(); }
