/*
 * Turns the time between frames into a step in 1/60 s units and paces ticks for other threads.
 * endFrame measures from the stamp left by startFrameClock or the previous endFrame, so
 * startFrameClock has to run first. waitForTick stamps the caller's FrameClock and leaves the main
 * clock's stamp and ring alone.
 */
#include "platform/frame_clock.h"

#include "platform/system/sys_time.h"

float frameDelta = 1.0f;
int32_t frameRate = FR_60;

int64_t lastFrameCounter = 0;
float frameDeltaRing[10] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
int32_t frameDeltaRingIndex = 0;

int64_t (*clockCounter)() = sysCounter;
void (*clockWait)(int64_t) = sysSleep;

namespace {

// Timers sleep to 16 ms per frame unit; the spin covers the rest.
constexpr int64_t kSleepCountsPerUnit = 160000;

}  // namespace

void startFrameClock() {
  for (float& entry : frameDeltaRing) entry = 1.0f;
  frameDeltaRingIndex = 0;
  lastFrameCounter = clockCounter();
}

float endFrame() {
  int64_t now = clockCounter();
  int64_t elapsed = now - lastFrameCounter;
  if (frameRate > 0) {
    const int64_t cap = frameRate;
    if (elapsed < cap * kSleepCountsPerUnit) {
      clockWait(cap * kSleepCountsPerUnit - elapsed);
      now = clockCounter();
      elapsed = now - lastFrameCounter;
    }
    // With a cap of 1 the sleep aims at 160,000 counts and this loop covers the rest up to about
    // 166,666.
    while (static_cast<float>(cap) > static_cast<float>(elapsed) * kFrameUnitsPerCount) {
      now = clockCounter();
      elapsed = now - lastFrameCounter;
    }
  }
  lastFrameCounter = now;
  const double d = static_cast<double>(elapsed) * static_cast<double>(kFrameUnitsPerCount);
  // A stall stays out of the ring, so it cannot inflate the next ten averages.
  if (d > 3.0) return 3.0f;
  const float delta = static_cast<float>(d);
  // Steps this short, above about 65 frames a second, skip the smoothing.
  if (delta < 0.9231f) return delta;
  frameDeltaRing[frameDeltaRingIndex] = delta;
  frameDeltaRingIndex = (frameDeltaRingIndex + 1) % 10;
  float sum = 0.0f;
  for (const float entry : frameDeltaRing) sum += entry;
  return 0.1f * sum;
}

void waitForTick(int32_t rateHz, FrameClock& clock) { waitForTick(rateHz, clock, clockWait); }

void waitForTick(int32_t rateHz, FrameClock& clock, void (*wait)(int64_t counts)) {
  if (rateHz <= 0) return;
  const int64_t period = 9999960 / rateHz;
  const int64_t now = clockCounter();
  const int64_t elapsed = now - clock.lastCounter;
  clock.lastCounter = now;
  if (elapsed >= period) return;
  wait(period - elapsed);
  // Stamped after the wait, so oversleep is not made up by later ticks.
  clock.lastCounter = clockCounter();
}
