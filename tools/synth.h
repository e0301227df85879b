// Small building blocks shared by the sound-effect and music generators:
// band-limited oscillators, a state-variable filter, envelopes, noise, a
// reverb and the file writers. Everything is deterministic.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace synth {

// Oscillator steps, filter coefficients and the WAVE header all take the rate from here, so a
// change keeps pitch, cutoff and playback speed in step.
constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;

// Note 69 is 440 Hz and 12 notes make an octave, so note 81 gives 880 Hz.
inline float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// xorshift32: the same noise on every run.
struct Rng {
  uint32_t state;
  // A xorshift state of 0 stays 0 for good, so seed 0 is replaced by 1.
  explicit Rng(uint32_t seed) : state(seed ? seed : 1u) {}
  uint32_t nextInt() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // Uniform in [-1, 1).
  float next() { return static_cast<float>(nextInt() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
  // Uniform in [0, 1).
  float unit() { return static_cast<float>(nextInt() >> 8) * (1.0f / 16777216.0f); }
};

// The polynomial correction that takes the aliasing out of a jump.
inline float polyBlep(float t, float dt) {
  // In the first step after the jump t / dt runs from 0 to 1 and the result from -1 up to 0; in
  // the last step before it, the branch below runs from 0 up to 1.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

struct Osc {
  float phase = 0.0f;

  float advance(float hz) {
    const float dt = hz / kRate;
    phase += dt;
    // The floor takes off several cycles at once if hz exceeds the rate. Only the upper end is
    // wrapped, so hz must not be negative.
    if (phase >= 1.0f) phase -= std::floor(phase);
    return dt;
  }
  float saw(float hz) {
    const float dt = advance(hz);
    return 2.0f * phase - 1.0f - polyBlep(phase, dt);
  }
  float square(float hz, float width = 0.5f) {
    const float dt = advance(hz);
    float s = phase < width ? 1.0f : -1.0f;
    s += polyBlep(phase, dt);
    // Phase measured from the falling edge at width: with width 0.25, phase 0.25 becomes 1.0 and
    // wraps to 0, where the second correction is due.
    float shifted = phase + 1.0f - width;
    shifted -= std::floor(shifted);
    s -= polyBlep(shifted, dt);
    return s - (2.0f * width - 1.0f);  // a narrow pulse would otherwise carry a DC offset
  }
  float sine(float hz) {
    advance(hz);
    return std::sin(2.0f * kPi * phase);
  }
  float triangle(float hz) {
    advance(hz);
    // Runs from -1 at phase 0 to 1 at phase 0.5 and back. It has corners but no jump, so no
    // correction is applied.
    return 1.0f - 4.0f * std::fabs(phase - 0.5f);
  }
};

// A state-variable filter (trapezoidal, stable under fast modulation).
struct Svf {
  float ic1 = 0.0f, ic2 = 0.0f;
  float lp = 0.0f, bp = 0.0f, hp = 0.0f;

  void process(float in, float cutoffHz, float q) {
    if (cutoffHz < 20.0f) cutoffHz = 20.0f;
    // The tangent grows without bound towards half the sample rate, so the cutoff stops at 19845
    // Hz. q is divided by below and must not be 0.
    if (cutoffHz > 0.45f * kRate) cutoffHz = 0.45f * kRate;
    const float g = std::tan(kPi * cutoffHz / kRate);
    const float k = 1.0f / q;
    const float a1 = 1.0f / (1.0f + g * (g + k));
    const float a2 = g * a1;
    const float a3 = g * a2;
    const float v3 = in - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    // The two integrator states carry over to the next sample, so process must run once per
    // sample. To use two outputs of one sample, call process and read the fields; calling lowpass
    // and then bandpass would advance the filter twice.
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    lp = v2;
    bp = v1;
    hp = in - k * v1 - v2;
  }
  float lowpass(float in, float cutoffHz, float q = 0.707f) {
    process(in, cutoffHz, q);
    return lp;
  }
  float bandpass(float in, float cutoffHz, float q = 0.707f) {
    process(in, cutoffHz, q);
    return bp;
  }
  float highpass(float in, float cutoffHz, float q = 0.707f) {
    process(in, cutoffHz, q);
    return hp;
  }
};

// Attack, decay, sustain, release; the gate closes at gateSeconds.
inline float adsr(float t, float attack, float decay, float sustain, float release, float gateSeconds) {
  // An attack or decay of 0 fails its comparison, so the division by it is not reached.
  auto held = [&](float u) {
    if (u < attack) return u / attack;
    u -= attack;
    if (u < decay) return 1.0f - (1.0f - sustain) * (u / decay);
    return sustain;
  };
  if (t < gateSeconds) return held(t);
  const float after = t - gateSeconds;
  if (after >= release) return 0.0f;
  // The release starts from the level reached when the gate closed: with attack 0.1 and gate 0.05
  // it falls from 0.5, without a jump.
  return held(gateSeconds) * (1.0f - after / release);
}

// Exponential glide from f0 to f1 over the given time.
inline float glide(float t, float f0, float f1, float seconds) {
  if (t >= seconds) return f1;
  // Equal times give equal ratios: halfway from 200 to 800 Hz is 400. Both ends must be above 0.
  return f0 * std::pow(f1 / f0, t / seconds);
}

inline float softClip(float x) { return std::tanh(x); }

inline float peakOf(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float s : samples) peak = std::fmax(peak, std::fabs(s));
  return peak;
}

inline void normalise(std::vector<float>& samples, float target) {
  const float peak = peakOf(samples);
  // A silent or empty buffer stays as it is; the gain would be a division by 0.
  if (peak <= 0.0f) return;
  const float gain = target / peak;
  for (float& s : samples) s *= gain;
}

// Equal-power panning, pan -1 (left) to 1 (right).
inline void panGains(float pan, float& left, float& right) {
  // Maps pan to 0 to 90 degrees, so the squares of both gains add up to 1; the centre gives about
  // 0.707 on each side.
  const float angle = (pan + 1.0f) * 0.25f * kPi;
  left = std::cos(angle);
  right = std::sin(angle);
}

inline void put16(std::FILE* f, uint16_t v) {
  // Low byte first, as RIFF demands, whatever the byte order of the machine.
  const unsigned char b[2] = {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>(v >> 8)};
  std::fwrite(b, 1, 2, f);
}
inline void put32(std::FILE* f, uint32_t v) {
  put16(f, static_cast<uint16_t>(v & 0xffff));
  put16(f, static_cast<uint16_t>(v >> 16));
}

inline int16_t toPcm(float s) {
  // Without the clamp a loud sample would not fit in 16 bits. The scale is symmetric: -1 becomes
  // -32767.
  const float clamped = std::fmax(-1.0f, std::fmin(1.0f, s));
  return static_cast<int16_t>(std::lrint(clamped * 32767.0f));
}

// A RIFF WAVE file, 16-bit PCM mono.
inline bool writeWave(const std::string& path, const std::vector<float>& samples) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36.
  put32(f, 36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  put32(f, 16);
  put16(f, 1);
  put16(f, 1);
  put32(f, kRate);
  put32(f, kRate * 2);
  put16(f, 2);
  put16(f, 16);
  std::fwrite("data", 1, 4, f);
  put32(f, dataBytes);
  for (float s : samples) put16(f, static_cast<uint16_t>(toPcm(s)));
  const bool ok = std::ferror(f) == 0;
  // The close runs first, so the file is closed even after a write error, and a failure to flush
  // the last buffer is reported too.
  return std::fclose(f) == 0 && ok;
}

}  // namespace synth
