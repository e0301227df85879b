#include "core/random.h"

#include <atomic>
#include <cstdint>

namespace {

// Relaxed atomics keep a stray call from another thread well defined; the
// sequence itself belongs to the main thread.
std::atomic<uint32_t> randomState{1};

constexpr uint32_t kMultiplier = 214013u;
constexpr uint32_t kIncrement = 2531011u;

}  // namespace

void seedRandom(unsigned seed) { randomState.store(seed, std::memory_order_relaxed); }

int randomValue() {
  const uint32_t next = randomState.load(std::memory_order_relaxed) * kMultiplier + kIncrement;
  randomState.store(next, std::memory_order_relaxed);
  // Bits 16 to 30: the low bits of the state repeat too soon to be used.
  return static_cast<int>((next >> 16) & 0x7FFFu);
}
