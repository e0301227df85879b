// The program's run: the ordered start-up, the main loop and the shutdown.
#pragma once
#include <cstdint>

// Runs the whole program and returns its exit status.
int runGame();

// The global objects, built in this order before anything else runs (the
// first start-up step; the play bot runs the world on them without a window).
void initGlobals();
// The start-up steps in order; false when the first window could not be made.
// The game seeds its random numbers from the clock; the benchmark gives a
// fixed seed so that two runs show the same scene.
bool startUp(unsigned randomSeed);
// Frames until the window closes, the quit flag is set or a re-create fails.
int runMainLoop();
// Saves, stops the threads and closes the window; true when every save of
// the session's end reached the disk. `status`: the exit's status when they
// all do (a quit signal once they are done ends the process with it).
bool shutDown(int status);
