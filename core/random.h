// The game's random generator: one linear congruential sequence shared by all
// game code, values 0 to 32767, seeded once from the time at start-up.
#pragma once

void seedRandom(unsigned seed);
// The next value of the sequence, 0 to 32767; a uniform choice among n takes
// the remainder by n.
int randomValue();
