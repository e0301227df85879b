/*
 * Wraps the C library's generator, folding its results into 0 to 32767.
 */
#include "world/random.h"

#include <cstdlib>

void seedRandom(unsigned seed) { std::srand(seed); }
int randomValue() { return std::rand() % 32768; }
