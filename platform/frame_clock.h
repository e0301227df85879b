// The frame clock: measures each drawn frame in units of 1/60 s, holds it to
// the frame-rate cap, clamps and smooths it; and the tick pacer of the audio
// and network threads.
#pragma once
#include <cstdint>

enum FrameRateCap { FR_UNLOCKED = 0, FR_60 = 1, FR_30 = 2 };

struct FrameClock {
  int64_t lastCounter = 0;
  float recent[10] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  int32_t next = 0;
};

// The frame step of the last frame, in 1/60 s units.
extern float frameDelta;
// How many 1/60 s units a drawn frame lasts at least (FrameRateCap).
extern int32_t frameRate;

// The main loop's clock.
extern int64_t lastFrameCounter;
extern float frameDeltaRing[10];
extern int32_t frameDeltaRingIndex;

// The time source, in 100-ns counts, and the relative wait; tests replace them.
extern int64_t (*clockCounter)();
extern void (*clockWait)(int64_t counts);

// One frame unit in 100-ns counts is 166,666; a delta is counts times this.
constexpr float kFrameUnitsPerCount = 1.0f / 166666.0f;

// Resets the main clock's ring and stamps it with the current time.
void startFrameClock();
// Called right after the buffer swap: waits for the cap and returns the step.
float endFrame();
// Sleeps for the rest of one tick at rateHz and stamps the clock.
void waitForTick(int32_t rateHz, FrameClock& clock);
// The same with a wait of one's own (the network threads' ends at a stop).
void waitForTick(int32_t rateHz, FrameClock& clock, void (*wait)(int64_t counts));
