// The game's random generator: values 0 to 32767, seeded once at start-up.
#pragma once

void seedRandom(unsigned seed);
int randomValue();
