// Starting a helper program: an argument vector, never a shell.
#pragma once

struct SysProcess;

// Starts `path` with `argv` (argv[0] first, ending in nullptr) in the current
// folder. The child's standard input, output and error go to /dev/null and it
// inherits no other descriptor of ours. Never waits: the child is reaped in the
// background when it ends. nullptr when it could not be started.
SysProcess* sysStartProcess(const char* path, const char* const* argv);
// True while the child has not ended.
bool sysProcessRunning(SysProcess* process);
// Ends our own child if it still runs (never another process).
void sysKillProcess(SysProcess* process);
// Forgets the handle; the child, if still running, is reaped when it ends.
void sysReleaseProcess(SysProcess* process);
