// A short report on standard error when the game crashes.
#pragma once

// From here on SIGABRT and SIGSEGV write the signal and a backtrace to
// standard error, then take their default action (the process ends, with a
// core dump where the system keeps one). Call it first thing at start-up.
void sysInstallCrashReport();
