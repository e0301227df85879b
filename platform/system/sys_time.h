// Monotonic time and sleeping for the frame clock and the paced threads.
#pragma once
#include <cstdint>

// A monotonic counter in units of 100 ns.
int64_t sysCounter();
// Sleeps for the given number of 100-ns units (nothing for 0 or less).
void sysSleep(int64_t counts);
// Current calendar time in whole seconds, for seeding the random generator.
int64_t sysTimeSeconds();
