// Writes the game's sound effects into a folder as "<name>.nxs" (RIFF WAVE,
// 16-bit mono, 44.1 kHz). Usage: nx2_sound_effects <folder> <stamp file>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "synth.h"

using namespace synth;

namespace {

using Voice = std::function<float(float t)>;

// Calls the voice once per sample, in time order, with t in seconds from 0. Voices rely on that
// order, because their oscillators, filters and counters carry state from one call to the next.
// The length is cut to whole samples, so 0.5 s at 44.1 kHz gives 22050.
std::vector<float> render(float seconds, Voice voice) {
  std::vector<float> out(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < out.size(); ++i) out[i] = voice(static_cast<float>(i) / kRate);
  return out;
}

// Short fades at both ends so no effect starts or stops with a click.
void finish(std::vector<float>& samples, float peak) {
  // At 44.1 kHz these are 44 samples (1 ms) and 441 samples (10 ms).
  const size_t fadeIn = kRate / 1000, fadeOut = kRate / 100;
  for (size_t i = 0; i < fadeIn && i < samples.size(); ++i) samples[i] *= static_cast<float>(i) / fadeIn;
  // Counts back from the end, so the last sample gets gain 0. The size check also keeps the
  // unsigned index from wrapping on a buffer shorter than the fade.
  for (size_t i = 0; i < fadeOut && i < samples.size(); ++i)
    samples[samples.size() - 1 - i] *= static_cast<float>(i) / fadeOut;
  // Levelling comes after the fades, so the peak is set on the samples as they will be written.
  normalise(samples, peak);
}

// Adds a layer on top of what is there, padding with silence when it runs past the end. Nothing is
// clipped here, so sums may exceed 1 until finish() sets the level. The two vectors must be
// different ones, since resizing would change the loop's own bound.
void mixInto(std::vector<float>& into, const std::vector<float>& from, float gain, float atSeconds = 0.0f) {
  const size_t at = static_cast<size_t>(atSeconds * kRate);
  if (into.size() < at + from.size()) into.resize(at + from.size(), 0.0f);
  for (size_t i = 0; i < from.size(); ++i) into[at + i] += from[i] * gain;
}

// A laser: a falling tone with a bright attack.
std::vector<float> zap(float f0, float f1, float seconds, float decay, float width, float detune) {
  // The voice gets copies of these through [=], and mutable lets it advance them, so each call of
  // zap() starts from fresh state.
  Osc a, b, sub;
  Svf filter;
  return render(seconds, [=](float t) mutable {
    const float f = glide(t, f0, f1, seconds * 0.8f);
    float s = 0.6f * a.square(f, width) + 0.4f * b.saw(f * detune) + 0.3f * sub.sine(f * 0.5f);
    // The cutoff falls from 10200 Hz towards 1200 Hz, at half the rate of the volume. With a decay
    // of 0.07 it is still near 4500 Hz at 0.14 s, when the level is down to about 14%.
    s = filter.lowpass(s, 9000.0f * std::exp(-t / (decay * 2.0f)) + 1200.0f, 0.9f);
    return s * std::exp(-t / decay);
  });
}

// Filtered noise with a falling cutoff, the body of every explosion.
std::vector<float> blast(float seconds, float cutoff0, float cutoff1, float decay, uint32_t seed, float crackle) {
  Rng rng(seed);
  Svf filter, second;
  float held = 0.0f;
  return render(seconds, [=](float t) mutable {
    const float cutoff = glide(t, cutoff0, cutoff1, seconds);
    float n = rng.next();
    // The chance of a pop is per sample, not per second: 0.004 at 44.1 kHz means about 176 pops a
    // second at first, thinning out faster than the noise itself fades.
    if (rng.unit() < crackle * std::exp(-t / (decay * 0.6f))) held = rng.next() * 3.0f;
    // Each pop loses 4% per sample, so it halves in about 17 samples and is heard as a tick, not a
    // step.
    held *= 0.96f;
    // Two filters in series cut the highs more steeply than one. They must be separate objects, as
    // each remembers its own past samples.
    const float body = second.lowpass(filter.lowpass(n + held, cutoff, 0.8f), cutoff * 1.5f);
    const float attack = std::fmin(1.0f, t / 0.004f);
    return body * attack * std::exp(-t / decay);
  });
}

// A low sine whose pitch drops: the thump under an explosion or impact.
std::vector<float> thump(float f0, float f1, float seconds, float decay) {
  Osc osc;
  return render(seconds, [=](float t) mutable {
    // The pitch reaches f1 halfway through and stays there while the tail dies away. The 2 ms ramp
    // starts the sound from zero.
    return osc.sine(glide(t, f0, f1, seconds * 0.5f)) * std::exp(-t / decay) * std::fmin(1.0f, t / 0.002f);
  });
}

// A clear tone with a quick decay, for pickups and menus.
std::vector<float> chime(float hz, float seconds, float decay, float brightness) {
  // Each partial needs its own oscillator, because an oscillator holds a single running phase.
  Osc fundamental, octave, edge;
  return render(seconds, [=](float t) mutable {
    const float s = fundamental.sine(hz) + 0.35f * octave.sine(hz * 2.0f) + brightness * edge.square(hz, 0.25f);
    return s * std::exp(-t / decay) * std::fmin(1.0f, t / 0.003f);
  });
}

std::vector<float> laser1() { return zap(2200.0f, 260.0f, 0.24f, 0.07f, 0.3f, 1.01f); }

std::vector<float> laser2() {
  Osc a, b, wobble;
  Svf filter;
  return render(0.32f, [=](float t) mutable {
    // The wobble bends the pitch by 4% either way, 38 times a second: 60 Hz up or down at the 1500
    // Hz start.
    const float f = glide(t, 1500.0f, 190.0f, 0.26f) * (1.0f + 0.04f * wobble.sine(38.0f));
    const float s = a.saw(f) + b.saw(f * 1.012f);
    // The decay is applied after the clipping, so the distortion does not thin out as the sound
    // fades.
    return softClip(3.0f * filter.bandpass(s, glide(t, 5000.0f, 600.0f, 0.3f), 1.6f)) * std::exp(-t / 0.1f);
  });
}

std::vector<float> enemyFire1() {
  auto out = zap(720.0f, 120.0f, 0.26f, 0.08f, 0.5f, 0.985f);
  mixInto(out, blast(0.06f, 5000.0f, 1500.0f, 0.02f, 31, 0.0f), 0.25f);
  return out;
}

std::vector<float> fireWeaponA() {
  auto out = zap(1400.0f, 480.0f, 0.17f, 0.05f, 0.4f, 1.02f);
  Rng rng(7);
  Svf click;
  // A 12 ms tick of high-passed noise over the attack. Its linear ramp reaches zero just as the
  // layer ends.
  mixInto(out, render(0.012f, [=](float t) mutable { return click.highpass(rng.next(), 3000.0f) * (1.0f - t / 0.012f); }),
          0.6f);
  return out;
}

std::vector<float> fireWeaponD() {
  // Starts empty and grows as layers are added: three overlapping zaps 40 ms apart, the last from
  // 0.08 s to 0.28 s.
  std::vector<float> out;
  mixInto(out, zap(1800.0f, 400.0f, 0.2f, 0.05f, 0.3f, 1.01f), 1.0f, 0.0f);
  mixInto(out, zap(2100.0f, 520.0f, 0.2f, 0.05f, 0.25f, 1.02f), 0.8f, 0.04f);
  mixInto(out, zap(1600.0f, 340.0f, 0.2f, 0.05f, 0.35f, 0.99f), 0.7f, 0.08f);
  return out;
}

std::vector<float> fireWeaponE() {
  Osc a, b, lfo;
  Svf filter;
  return render(0.36f, [=](float t) mutable {
    const float f = glide(t, 300.0f, 2400.0f, 0.3f);
    const float s = a.saw(f) + b.saw(f * 1.5f) * 0.5f;
    // The cutoff follows the rising pitch, swinging between 1.5 and 4.5 times it: 450 to 1350 Hz
    // when f is 300.
    const float cutoff = f * (3.0f + 1.5f * lfo.sine(18.0f));
    return filter.lowpass(s, cutoff, 3.0f) * std::fmin(1.0f, t / 0.01f) * std::exp(-t / 0.12f);
  });
}

std::vector<float> bossFireShots() {
  Osc a, b;
  auto out = render(0.5f, [=](float t) mutable {
    const float f = glide(t, 420.0f, 55.0f, 0.4f);
    // The saw sits just off an octave below the square, 211.3 Hz against 210 at the start, so the
    // two beat slowly.
    const float s = a.square(f, 0.4f) + 0.6f * b.saw(f * 0.503f);
    return softClip(2.5f * s) * std::exp(-t / 0.14f);
  });
  mixInto(out, blast(0.3f, 3000.0f, 500.0f, 0.08f, 55, 0.002f), 0.9f);
  return out;
}

// Rising notes, one after another, each a short chime.
std::vector<float> arpeggio(const std::vector<float>& notes, float step, float decay, float brightness) {
  std::vector<float> out;
  // Notes are MIDI numbers. Each chime lasts four decay times, by which point it is down to about
  // 2%, so the notes overlap whenever step is shorter than that. Four notes with step 0.06 and
  // decay 0.08 make 0.5 s.
  for (size_t i = 0; i < notes.size(); ++i)
    mixInto(out, chime(midiToHz(notes[i]), decay * 4.0f, decay, brightness), 1.0f, step * i);
  return out;
}

std::vector<float> pickupStimulus1() { return arpeggio({72, 76, 79, 84}, 0.06f, 0.08f, 0.25f); }

std::vector<float> pickupStimulus2() {
  auto out = arpeggio({79, 86}, 0.08f, 0.12f, 0.2f);
  Osc glint, tremolo;
  // The glint enters at 0.16 s, twice the arpeggio's step, where a third note would fall. Its
  // tremolo swings the level between 0 and 1.
  mixInto(out, render(0.3f, [=](float t) mutable {
    return glint.sine(midiToHz(98)) * (0.5f + 0.5f * tremolo.sine(24.0f)) * std::exp(-t / 0.08f);
  }), 0.3f, 0.16f);
  return out;
}

std::vector<float> pickupHealth() {
  std::vector<float> out;
  const float notes[3] = {72, 76, 79};
  for (int i = 0; i < 3; ++i) {
    Osc tri;
    const float hz = midiToHz(notes[i]);
    mixInto(out, render(0.5f, [=](float t) mutable { return tri.triangle(hz) * std::exp(-t / 0.15f); }), 0.8f, i * 0.07f);
  }
  Osc held, shine, vib;
  // The held note enters at 0.21 s, keeping the 0.07 s step of the three before it. Its release
  // starts at 0.22 s and takes 0.25 s, so it ends inside the 0.5 s layer.
  mixInto(out, render(0.5f, [=](float t) mutable {
    const float hz = midiToHz(84) * (1.0f + 0.006f * vib.sine(6.0f));
    return (held.triangle(hz) + 0.3f * shine.sine(hz * 2.0f)) * adsr(t, 0.02f, 0.1f, 0.6f, 0.25f, 0.22f);
  }), 0.9f, 0.21f);
  return out;
}

std::vector<float> menuSelect() {
  std::vector<float> out;
  // Two notes seven semitones apart. The second starts while the first is still ringing.
  mixInto(out, chime(midiToHz(81), 0.15f, 0.05f, 0.1f), 1.0f, 0.0f);
  mixInto(out, chime(midiToHz(88), 0.2f, 0.07f, 0.1f), 1.0f, 0.07f);
  return out;
}

std::vector<float> menuBlip() {
  Osc osc;
  return render(0.07f, [=](float t) mutable { return osc.sine(1320.0f) * std::exp(-t / 0.018f); });
}

std::vector<float> menuBlip2() {
  Osc osc;
  return render(0.09f, [=](float t) mutable {
    return osc.triangle(glide(t, 880.0f, 660.0f, 0.05f)) * std::exp(-t / 0.025f);
  });
}

// Noise plus a thump that is shorter and dies sooner. The 1.3 s "Explode" gets a 0.78 s thump
// falling from 95 to 38 Hz.
std::vector<float> explode(uint32_t seed, float seconds, float cutoff, float thumpHz, float decay) {
  auto out = blast(seconds, cutoff, 160.0f, decay, seed, 0.004f);
  mixInto(out, thump(thumpHz, thumpHz * 0.4f, seconds * 0.6f, decay * 0.7f), 0.9f);
  // Clipping the finished mix, not each layer, makes noise and thump squash each other into one
  // sound.
  for (float& s : out) s = softClip(1.4f * s);
  return out;
}

std::vector<float> synthExplosion() {
  Osc a, b, c;
  Rng rng(99);
  Svf filter;
  float held = 0.0f;
  int hold = 0;
  auto out = render(1.6f, [=](float t) mutable {
    // One factor scales all three pitches, so the chord keeps its intervals while it sinks an
    // octave.
    const float drop = glide(t, 1.0f, 0.5f, 1.2f);
    const float tone = a.saw(110.0f * drop) + b.saw(164.8f * drop) + c.saw(111.2f * drop);
    const float mix = filter.lowpass(0.5f * tone + rng.next(), glide(t, 5000.0f, 200.0f, 1.4f), 1.2f);
    // A coarse sample-and-hold gives the grainy synthetic edge.
    if (hold-- <= 0) {
      held = mix;
      // A value lasts one sample longer than this count: 4 samples at the start, 19 near the end,
      // so the grain coarsens. The oscillators and filter above still run on every sample.
      hold = 3 + static_cast<int>(t * 10.0f);
    }
    return held * std::fmin(1.0f, t / 0.005f) * std::exp(-t / 0.45f);
  });
  mixInto(out, thump(90.0f, 35.0f, 0.8f, 0.3f), 0.8f);
  return out;
}

std::vector<float> blastOff() {
  Rng rng(11);
  Osc tone, rumble;
  Svf whoosh;
  return render(2.2f, [=](float t) mutable {
    // Half a sine wave: silent at both ends, loudest at 1.1 s. The 2.2 must match the render
    // length.
    const float swell = std::sin(kPi * std::fmin(1.0f, t / 2.2f));
    const float air = whoosh.bandpass(rng.next(), glide(t, 200.0f, 4500.0f, 2.0f), 2.0f) * 1.8f;
    const float lift = 0.3f * tone.saw(glide(t, 80.0f, 640.0f, 2.0f));
    const float low = 0.5f * rumble.sine(45.0f + 20.0f * t);
    return (air + lift + low) * swell;
  });
}

std::vector<float> encounter() {
  Osc a, b;
  Svf filter;
  return render(1.8f, [=](float t) mutable {
    // Runs from 0 to 1 three times in the 1.8 s. The pitch goes from 480 to 1000 Hz and back in
    // each cycle, so it joins up at the wrap.
    const float cycle = std::fmod(t, 0.6f) / 0.6f;
    const float f = 480.0f + 520.0f * std::sin(kPi * cycle);
    const float s = a.square(f, 0.5f) + 0.5f * b.saw(f * 1.005f);
    // The last tenth of each cycle ramps to zero, for example 0.5 at cycle 0.95, which separates
    // the whoops.
    const float gate = cycle < 0.9f ? 1.0f : (1.0f - cycle) * 10.0f;
    return filter.lowpass(s, 3000.0f, 0.8f) * gate * (t < 1.5f ? 1.0f : (1.8f - t) / 0.3f);
  });
}

std::vector<float> buildUpCharge() {
  Osc a, b, lfo;
  Svf filter;
  return render(2.6f, [=](float t) mutable {
    const float f = glide(t, 180.0f, 1400.0f, 2.4f);
    const float s = a.saw(f) + b.saw(f * 1.007f);
    const float rate = 6.0f + 26.0f * (t / 2.6f);
    const float tremolo = 0.65f + 0.35f * lfo.sine(rate);
    // There is no decay: the charge stays loud to the end, and only the closing fade in finish()
    // stops it from cutting off hard.
    return filter.lowpass(s, f * 4.0f, 1.5f) * tremolo * std::fmin(1.0f, t / 0.4f);
  });
}

std::vector<float> builtUpBlastFire() {
  Osc a, b;
  auto out = render(1.0f, [=](float t) mutable {
    const float f = glide(t, 1200.0f, 70.0f, 0.5f);
    return softClip(2.0f * (a.saw(f) + b.square(f * 0.5f))) * std::exp(-t / 0.25f);
  });
  mixInto(out, explode(77, 1.0f, 3500.0f, 110.0f, 0.3f), 0.8f);
  return out;
}

// hz must hold at least one pitch, since the mix is divided by their number. rise is the pitch
// factor reached at the end, so 1.05 finishes 5% higher. seconds must leave room for the 0.3 s
// release.
std::vector<float> beam(float seconds, const std::vector<float>& hz, float rise, float noise, float drive, uint32_t seed) {
  std::vector<Osc> oscs(hz.size());
  Osc lfo;
  Rng rng(seed);
  Svf filter;
  return render(seconds, [=](float t) mutable {
    const float bend = glide(t, 1.0f, rise, seconds);
    float s = 0.0f;
    for (size_t i = 0; i < oscs.size(); ++i) s += oscs[i].saw(hz[i] * bend);
    // Dividing by the oscillator count keeps the drive into the clipper similar for three pitches
    // or five.
    s = s / static_cast<float>(oscs.size()) + noise * rng.next();
    const float cutoff = 1800.0f + 1400.0f * lfo.sine(8.0f) + 2500.0f * std::fmin(1.0f, t / 0.3f);
    const float env = adsr(t, 0.02f, 0.1f, 0.85f, 0.3f, seconds - 0.3f);
    return softClip(drive * filter.lowpass(s, cutoff, 1.4f)) * env;
  });
}

std::vector<float> widebeam() { return beam(1.1f, {220.0f, 223.0f, 330.0f}, 1.05f, 0.15f, 2.0f, 5); }
std::vector<float> omegabeam() {
  auto out = beam(1.6f, {110.0f, 165.0f, 220.5f, 330.0f, 111.0f}, 1.12f, 0.25f, 3.0f, 6);
  mixInto(out, thump(120.0f, 40.0f, 0.6f, 0.25f), 0.6f);
  return out;
}

std::vector<float> hit28() {
  Osc carrier, modulator;
  auto out = render(0.32f, [=](float t) mutable {
    // The modulation depth starts at 3 radians and dies away faster than the volume, so a clangy
    // strike settles into a plain 600 Hz tone.
    const float index = 3.0f * std::exp(-t / 0.06f);
    const float m = modulator.sine(600.0f * 1.41f) * index;
    // Only the phase is moved on here, because the modulation has to be added to it before the
    // sine is taken. The phase counts cycles, hence the 2 pi below.
    carrier.advance(600.0f);
    return std::sin(2.0f * kPi * carrier.phase + m) * std::exp(-t / 0.09f);
  });
  mixInto(out, blast(0.03f, 8000.0f, 3000.0f, 0.01f, 28, 0.0f), 0.7f);
  return out;
}

std::vector<float> shotsImpact(uint32_t seed, float band, float thumpHz) {
  Rng rng(seed);
  Svf filter;
  auto out = render(0.18f, [=](float t) mutable {
    return filter.bandpass(rng.next(), band, 1.5f) * 2.0f * std::exp(-t / 0.035f);
  });
  mixInto(out, thump(thumpHz, thumpHz * 0.4f, 0.16f, 0.045f), 0.9f);
  return out;
}

std::vector<float> impactPlayerShip() {
  Osc crunch, ring;
  auto out = render(0.55f, [=](float t) mutable {
    const float f = glide(t, 150.0f, 48.0f, 0.3f);
    const float metal = 0.3f * ring.sine(1730.0f) * std::exp(-t / 0.12f);
    // The metal ring is added after the clipper, so the heavy square wave does not distort it.
    return softClip(3.0f * crunch.square(f, 0.3f)) * 0.6f * std::exp(-t / 0.15f) + metal;
  });
  mixInto(out, blast(0.4f, 2500.0f, 400.0f, 0.1f, 13, 0.01f), 1.0f);
  return out;
}

std::vector<float> superChargeBolt() {
  Osc a, b, c;
  Svf filter;
  auto out = render(0.5f, [=](float t) mutable {
    const float f = glide(t, 2600.0f, 200.0f, 0.35f);
    const float s = a.saw(f) + b.saw(f * 1.013f) + c.square(f * 0.497f, 0.3f);
    // The cutoff falls from 12800 Hz towards 800 Hz, so the crack at the front turns into a dull
    // tail.
    return filter.lowpass(s, 12000.0f * std::exp(-t / 0.15f) + 800.0f, 1.1f) * std::exp(-t / 0.12f);
  });
  mixInto(out, thump(120.0f, 40.0f, 0.4f, 0.12f), 0.9f);
  return out;
}

// One output file: name is used as the file name as it stands, spaces and punctuation included,
// and peak is the level handed to finish().
struct Effect {
  const char* name;
  std::function<std::vector<float>()> make;
  float peak;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <folder> <stamp file>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const std::vector<Effect> effects = {
      {"Laser1", laser1, 0.8f},
      {"Laser2", laser2, 0.8f},
      {"enemyFire1", enemyFire1, 0.75f},
      {"Fire_weapon_type_D", fireWeaponD, 0.8f},
      {"Boss_fire_shots", bossFireShots, 0.85f},
      {"Fire_weapon_type_E", fireWeaponE, 0.8f},
      {"Pickup_stimulus_1", pickupStimulus1, 0.7f},
      {"Pickup_stimulus_2", pickupStimulus2, 0.7f},
      {"Pickup_health", pickupHealth, 0.7f},
      {"Menu_select", menuSelect, 0.6f},
      {"Explode", [] { return explode(101, 1.3f, 4200.0f, 95.0f, 0.35f); }, 0.9f},
      {"NyxaronSFX3_BlastOff!", blastOff, 0.85f},
      {"Synth explosion", synthExplosion, 0.9f},
      {"Enemy_Ship_Explodes_1", [] { return explode(201, 0.9f, 5000.0f, 110.0f, 0.22f); }, 0.85f},
      {"Enemy_Ship_Explodes_2", [] { return explode(202, 1.0f, 3800.0f, 85.0f, 0.26f); }, 0.85f},
      {"Enemy_Ship_Explodes_3", [] { return explode(203, 0.8f, 6000.0f, 130.0f, 0.18f); }, 0.85f},
      {"Encounter", encounter, 0.75f},
      {"Build_up_blast_charge", buildUpCharge, 0.7f},
      {"Fire_weapon_type_A", fireWeaponA, 0.8f},
      {"widebeam", widebeam, 0.75f},
      {"menuBlip", menuBlip, 0.5f},
      {"menuBlip2", menuBlip2, 0.5f},
      {"hit28", hit28, 0.8f},
      {"Shots_Impact_enemy_ship_1", [] { return shotsImpact(251, 1500.0f, 300.0f); }, 0.75f},
      {"Shots_Impact_enemy_ship_2", [] { return shotsImpact(252, 1100.0f, 260.0f); }, 0.75f},
      {"Shots_Impact_enemy_ship_3", [] { return shotsImpact(253, 1900.0f, 340.0f); }, 0.75f},
      {"Impact_Player_ship_1", impactPlayerShip, 0.9f},
      {"Built_up_blast_fire", builtUpBlastFire, 0.9f},
      {"omegabeam", omegabeam, 0.85f},
      {"Super_charge_bolt", superChargeBolt, 0.85f},
  };
  // Effects are made and written one at a time. The first failed write ends the run with files
  // already written left in place and the stamp untouched.
  for (const Effect& effect : effects) {
    std::vector<float> samples = effect.make();
    finish(samples, effect.peak);
    const std::string path = folder + "/" + effect.name + ".nxs";
    if (!writeWave(path, samples)) {
      std::fprintf(stderr, "could not write %s\n", path.c_str());
      return 1;
    }
  }
  // The stamp is opened only after every effect has been written, so a new stamp means a full set.
  std::FILE* stamp = std::fopen(argv[2], "w");
  if (!stamp) return 1;
  std::fprintf(stamp, "%zu effects\n", effects.size());
  // Buffered text may not reach the disk until the close, so a failed close counts as a failed
  // run.
  return std::fclose(stamp) == 0 ? 0 : 1;
}
