// How the process's heap hands memory back to the system.
#pragma once

// Keeps freed heap memory in the process instead of returning it to the
// system at once. The software GL renderer frees and allocates several
// megabytes of command memory every frame; returned and re-faulted pages cost
// more than half a frame on some machines.
void sysKeepFreedMemory();
