#include "platform/system/sys_memory.h"

#include <cstdlib>  // defines __GLIBC__ on glibc systems

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Free memory at the top of the heap is given back only beyond this much.
constexpr int kTrimThresholdBytes = 64 * 1024 * 1024;

}  // namespace

void sysKeepFreedMemory() {
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes);
#endif
}
