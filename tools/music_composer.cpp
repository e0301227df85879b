// Composes and encodes one of the game's music tracks as Ogg Vorbis.
// Usage: nx2_music_composer <track name> <output file>
//
// Each track is written here as chords, drum and bass patterns and melodies;
// a small sequencer plays them through the synthesiser. Everything is
// rendered on a ring the length of the track (note tails, echoes and reverb
// wrap round to the start), so the file loops without a seam.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "synth.h"

using namespace synth;

namespace {

// Bit flags, or-ed together into Section::parts. The pitched parts and P_CRASH stand alone, but
// P_FILL takes effect only together with P_DRUMS, and the kick sounds with either P_DRUMS or
// P_KICK.
enum Parts {
  P_PAD = 1 << 0,
  P_ARP = 1 << 1,
  P_BASS = 1 << 2,
  P_DRUMS = 1 << 3,   // the full kit
  P_KICK = 1 << 4,    // the kick alone
  P_LEAD = 1 << 5,    // the melody on the saw lead
  P_BELL = 1 << 6,    // the melody on the bell (an octave up when the lead plays too)
  P_SOFT = 1 << 7,    // the melody on the soft lead
  P_CRASH = 1 << 8,   // a cymbal at the section start
  P_FILL = 1 << 9,    // a snare fill in the last bar
  P_EP = 1 << 10,     // electric-piano chord stabs
};

struct Section {
  int bars;
  // Needs at least one chord name, because section() picks the name by bar modulo the count. With
  // two names, bar 5 (counted from 0) takes the second.
  const char* chords;  // one per bar, repeated when fewer
  const char* melody;  // note:length-in-sixteenths tokens, "r" a rest; may be empty
  int parts;
};

struct Song {
  const char* name;
  float bpm;
  uint32_t seed;
  // drumBar() skips a drum pattern that is null or shorter than 16 characters. The bass and ep
  // patterns are read at 16 positions without such a check, so they must be full length in a song
  // that uses those parts.
  const char* kick;   // 16 steps a bar: x hit, o soft hit, . nothing
  const char* snare;
  const char* hat;
  const char* openHat;
  const char* bass;   // R root, O octave, F fifth, T third, - hold, . rest
  // One digit per note. It must not be empty when P_ARP is used, as arpBar() takes the note index
  // modulo its length.
  const char* arp;    // indexes into the chord tones over two octaves
  // Must be above zero, since it is the amount arpBar() steps through the bar by.
  int arpStep;        // sixteenths per arpeggio note
  const char* ep;     // stab rhythm
  float swing;        // delay of the odd sixteenths, in sixteenths
  float leadCutoff;
  float padLevel;
  float reverb;
  std::vector<Section> sections;
};

struct Chord {
  int root = 0;  // pitch class
  std::vector<int> intervals;
};

// Reads a capital A to G with an optional # or b, and moves p past them so that the caller can go
// on with what follows. The final wrap keeps the result in 0..11: "Cb" gives 0 - 1 + 12 = 11, and
// "B#" gives 12, which becomes 0.
int pitchClass(const char*& p) {
  static const int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A to G
  int pc = kLetters[*p - 'A'];
  ++p;
  if (*p == '#') {
    ++pc;
    ++p;
  } else if (*p == 'b') {
    --pc;
    ++p;
  }
  return (pc + 12) % 12;
}

// Whatever follows the root is matched as a whole: "F#m7" gives root 6 and quality "m7". An empty
// or unlisted quality falls through to a major triad, so there are at least three intervals, and
// bassBar() relies on the second one.
Chord parseChord(const std::string& text) {
  Chord chord;
  const char* p = text.c_str();
  chord.root = pitchClass(p);
  const std::string quality = p;
  if (quality == "m") chord.intervals = {0, 3, 7};
  else if (quality == "7") chord.intervals = {0, 4, 7, 10};
  else if (quality == "maj7") chord.intervals = {0, 4, 7, 11};
  else if (quality == "m7") chord.intervals = {0, 3, 7, 10};
  else if (quality == "sus4") chord.intervals = {0, 5, 7};
  else chord.intervals = {0, 4, 7};
  return chord;
}

std::vector<std::string> words(const char* text) {
  std::vector<std::string> out;
  std::istringstream in(text ? text : "");
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The chord's root placed at or above low, within an octave.
int placeRoot(const Chord& chord, int low) {
  // The inner remainder can be negative, so 12 is added before the second one. For C (0) above 33:
  // -33 % 12 is -9, plus 12 is 3, giving note 36.
  int note = low + ((chord.root - low) % 12 + 12) % 12;
  return note;
}

struct MelodyNote {
  float step;    // in sixteenths from the section start
  float length;  // in sixteenths
  int midi;
};

// A token such as "A4:4" is a pitch, an octave and a length. Rests add no note but still move the
// step on, so later notes keep their place.
std::vector<MelodyNote> parseMelody(const char* text) {
  std::vector<MelodyNote> notes;
  float step = 0.0f;
  for (const std::string& token : words(text)) {
    const size_t colon = token.find(':');
    const float length = std::strtof(token.c_str() + colon + 1, nullptr);
    if (token[0] != 'r') {
      const char* p = token.c_str();
      const int pc = pitchClass(p);
      // pitchClass() has left p on the octave digits, and atoi stops at the colon. "A4" becomes 12
      // * 5 + 9 = 69.
      const int octave = std::atoi(p);
      notes.push_back({step, length, 12 * (octave + 1) + pc});
    }
    step += length;
  }
  return notes;
}

enum Instrument { I_LEAD, I_BELL, I_SOFT, I_PAD, I_ARP, I_BASS, I_EP, I_KICK, I_SNARE, I_HAT, I_OPEN_HAT, I_CRASH };

// The stereo ring the song is mixed on, with the sends of the echo and reverb.
struct Mix {
  size_t length;
  std::vector<float> left, right, echoL, echoR, roomL, roomR;

  explicit Mix(size_t n) : length(n), left(n), right(n), echoL(n), echoR(n), roomL(n), roomR(n) {}

  // The echo and room sends are taken after panning, so the effects receive the sound at its place
  // in the stereo picture.
  void add(size_t at, float s, float pan, float echo, float room) {
    // This wrap is what carries a tail past the end round to the start: on a ring of 1000 samples,
    // position 1010 lands on 10. Instruments can therefore write past the end without checking.
    const size_t i = at % length;
    float l, r;
    panGains(pan, l, r);
    left[i] += s * l;
    right[i] += s * r;
    echoL[i] += s * l * echo;
    echoR[i] += s * r * echo;
    roomL[i] += s * l * room;
    roomR[i] += s * r * room;
  }
};

// Turns sections into notes and notes into samples added to the mix. It holds references, so the
// song and the mix must outlive it. One random generator serves both the velocity variation and
// the drum noise, so adding or reordering notes changes the random values of those that come
// after.
struct Player {
  const Song& song;
  Mix& mix;
  Rng rng;
  // A step is a sixteenth, a quarter of a beat: 0.125 s at 120 bpm.
  float secondsPerStep;

  Player(const Song& s, Mix& m) : song(s), mix(m), rng(s.seed), secondsPerStep(60.0f / s.bpm / 4.0f) {}

  // Steps count from the start of the song. Anything starting within an odd sixteenth is moved as
  // a whole: with a swing of 0.2, step 3 becomes 3.2 and step 3.5 becomes 3.7. Bars have 16 steps,
  // so parity is the same counted from the bar or from the song.
  size_t sampleAt(float step) const {
    const int whole = static_cast<int>(std::floor(step));
    const float swung = (whole % 2 == 1) ? step + song.swing : step;
    return static_cast<size_t>(std::lround(swung * secondsPerStep * kRate));
  }

  // One note of an instrument: gate in seconds, velocity 0..1.
  void note(Instrument inst, float step, float gateSteps, int midi, float velocity, float pan = 0.0f) {
    const size_t start = sampleAt(step);
    const float gate = gateSteps * secondsPerStep;
    const float hz = midiToHz(static_cast<float>(midi));
    // A small random part of the velocity keeps repeated notes from sounding identical.
    const float v = velocity * (0.92f + 0.08f * rng.unit());
    switch (inst) {
      case I_LEAD: lead(start, gate, hz, v); break;
      case I_BELL: bell(start, hz, v, pan); break;
      case I_SOFT: soft(start, gate, hz, v); break;
      case I_PAD: pad(start, gate, hz, v); break;
      case I_ARP: pluck(start, gate, hz, v, pan); break;
      case I_BASS: bass(start, gate, hz, v); break;
      case I_EP: piano(start, gate, hz, v, pan); break;
      case I_KICK: kick(start, v); break;
      case I_SNARE: snare(start, v); break;
      case I_HAT: hat(start, v, 0.035f, pan); break;
      case I_OPEN_HAT: hat(start, v, 0.12f, pan); break;
      case I_CRASH: crash(start, v); break;
    }
  }

  // Two saws detuned by 0.3 percent either way beat against each other, over a quieter square an
  // octave below. Rendering runs 0.3 s past the gate to leave room for the release.
  void lead(size_t start, float gate, float hz, float v) {
    Osc a, b, sub;
    Svf filter;
    const size_t n = static_cast<size_t>((gate + 0.3f) * kRate);
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / kRate;
      // Vibrato waits 0.2 s and then grows to full depth over 0.3 s, so short notes stay steady.
      // At 0.35 s the depth is half of 0.005.
      const float vibrato = t > 0.2f ? 0.005f * std::fmin(1.0f, (t - 0.2f) / 0.3f) * std::sin(2.0f * kPi * 5.5f * t) : 0.0f;
      const float f = hz * (1.0f + vibrato);
      float s = 0.5f * a.saw(f * 1.003f) + 0.5f * b.saw(f * 0.997f) + 0.25f * sub.square(f * 0.5f, 0.5f);
      const float env = adsr(t, 0.008f, 0.25f, 0.7f, 0.25f, gate);
      // The envelope opens the filter as well as the volume, so the cutoff moves from 0.45 to 1.25
      // times leadCutoff as env goes from 0 to 1.
      s = filter.lowpass(s, song.leadCutoff * (0.45f + 0.8f * env), 0.9f);
      mix.add(start + i, s * env * v * 0.32f, 0.0f, 0.35f, 0.35f);
    }
  }

  void soft(size_t start, float gate, float hz, float v) {
    Osc a, b;
    const size_t n = static_cast<size_t>((gate + 0.6f) * kRate);
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / kRate;
      const float f = hz * (1.0f + 0.004f * std::sin(2.0f * kPi * 5.0f * t));
      const float s = a.triangle(f) + 0.3f * b.sine(f * 2.0f);
      const float env = adsr(t, 0.08f, 0.3f, 0.75f, 0.6f, gate);
      mix.add(start + i, s * env * v * 0.3f, 0.1f, 0.4f, 0.5f);
    }
  }

  // Frequency modulation at 3.5 times the pitch gives the inharmonic partials of a struck bell.
  // The modulation fades faster (0.25 s) than the volume (0.7 s), so the strike is bright and the
  // tail close to a pure sine.
  void bell(size_t start, float hz, float v, float pan) {
    Osc carrier, modulator;
    const size_t n = static_cast<size_t>(2.2f * kRate);
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / kRate;
      const float m = modulator.sine(hz * 3.5f) * 2.2f * std::exp(-t / 0.25f);
      // The phase is advanced by hand because the modulation has to be added to it before the sine
      // is taken.
      carrier.advance(hz);
      const float s = std::sin(2.0f * kPi * carrier.phase + m);
      // The 2 ms ramp keeps the note from starting with a click.
      mix.add(start + i, s * std::exp(-t / 0.7f) * std::fmin(1.0f, t / 0.002f) * v * 0.2f, pan, 0.4f, 0.45f);
    }
  }

  // Three detuned saws spread left, centre and right. Each has its own filter, because a filter
  // carries state from sample to sample. The 1.2 s after the gate lets one chord fade under the
  // next.
  void pad(size_t start, float gate, float hz, float v) {
    Osc voices[3];
    Svf filters[3];
    const float detune[3] = {0.994f, 1.0f, 1.006f};
    const float pans[3] = {-0.65f, 0.0f, 0.65f};
    const size_t n = static_cast<size_t>((gate + 1.2f) * kRate);
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / kRate;
      const float env = adsr(t, 0.45f, 0.5f, 0.85f, 1.2f, gate);
      // The cutoff drifts between 800 and 1800 Hz, starting afresh with each note.
      const float cutoff = 1300.0f + 500.0f * std::sin(2.0f * kPi * 0.15f * t);
      for (int k = 0; k < 3; ++k) {
        const float s = filters[k].lowpass(voices[k].saw(hz * detune[k]), cutoff, 0.8f);
        mix.add(start + i, s * env * v * song.padLevel, pans[k], 0.0f, 0.6f);
      }
    }
  }

  // The filter closes quickly from 4550 Hz towards 350 Hz, which makes the plucked attack; after
  // 0.07 s it is near 1900 Hz.
  void pluck(size_t start, float gate, float hz, float v, float pan) {
    Osc a, b;
    Svf filter;
    const size_t n = static_cast<size_t>((gate + 0.25f) * kRate);
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / kRate;
      float s = a.square(hz, 0.3f) + 0.5f * b.saw(hz * 1.004f);
      s = filter.lowpass(s, 350.0f + 4200.0f * std::exp(-t / 0.07f), 1.2f);
      // The exponential makes the note die away even while it is held, and the adsr closes it
      // after the gate.
      const float env = std::exp(-t / 0.22f) * adsr(t, 0.002f, 0.0f, 1.0f, 0.2f, gate);
      mix.add(start + i, s * env * v * 0.17f, pan, 0.45f, 0.3f);
    }
  }

  void bass(size_t start, float gate, float hz, float v) {
    Osc a, sub;
    Svf filter;
    const size_t n = static_cast<size_t>((gate + 0.06f) * kRate);
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / kRate;
      float s = filter.lowpass(a.saw(hz), 180.0f + 1600.0f * std::exp(-t / 0.09f), 1.1f);
      // The sine is added after the filter, so the low end stays steady while the saw's cutoff
      // sweeps down.
      s += 0.6f * sub.sine(hz);
      const float env = adsr(t, 0.003f, 0.12f, 0.8f, 0.06f, gate);
      mix.add(start + i, softClip(1.5f * s) * env * v * 0.42f, 0.0f, 0.0f, 0.05f);
    }
  }

  // Modulator and carrier share one frequency, so the partials stay harmonic. The modulation fades
  // before the note does, which mellows the sound as it rings.
  void piano(size_t start, float gate, float hz, float v, float pan) {
    Osc carrier, modulator;
    const size_t n = static_cast<size_t>((gate + 0.3f) * kRate);
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / kRate;
      const float m = modulator.sine(hz) * 1.3f * std::exp(-t / 0.35f);
      carrier.advance(hz);
      const float s = std::sin(2.0f * kPi * carrier.phase + m);
      const float env = std::exp(-t / 0.9f) * adsr(t, 0.003f, 0.0f, 1.0f, 0.3f, gate);
      const float tremolo = 1.0f + 0.15f * std::sin(2.0f * kPi * 4.5f * t);
      mix.add(start + i, s * env * tremolo * v * 0.14f, pan, 0.2f, 0.4f);
    }
  }

  void kick(size_t start, float v) {
    Osc body;
    const size_t n = static_cast<size_t>(0.45f * kRate);
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / kRate;
      // The pitch drops from 178 Hz towards 48 Hz and gives the drum its thump; after 0.035 s it
      // is near 96 Hz.
      const float f = 48.0f + 130.0f * std::exp(-t / 0.035f);
      const float click = 0.3f * std::sin(2.0f * kPi * 1800.0f * t) * std::exp(-t / 0.004f);
      const float s = body.sine(f) * std::exp(-t / 0.28f) + click;
      mix.add(start + i, softClip(1.8f * s) * v * 0.75f, 0.0f, 0.0f, 0.03f);
    }
  }

  void snare(size_t start, float v) {
    Osc tone;
    Svf band, air;
    const size_t n = static_cast<size_t>(0.3f * kRate);
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / kRate;
      // One noise value feeds both filters. The generator is shared with note(), so a change in
      // the snare's length also shifts the random values of later notes.
      const float noise = rng.next();
      const float s = 0.5f * tone.sine(185.0f) * std::exp(-t / 0.06f) +
                      (band.bandpass(noise, 2000.0f, 0.7f) + 0.5f * air.highpass(noise, 6000.0f)) * std::exp(-t / 0.12f);
      mix.add(start + i, s * v * 0.5f, 0.05f, 0.0f, 0.3f);
    }
  }

  void hat(size_t start, float v, float decay, float pan) {
    Svf filter;
    // Five decay times bring the level below 1 percent, so the cut at the end is not heard. The
    // closed hat thus lasts 0.175 s and the open one 0.6 s.
    const size_t n = static_cast<size_t>((decay * 5.0f) * kRate);
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / kRate;
      const float s = filter.highpass(rng.next(), 7500.0f, 0.9f) * std::exp(-t / decay);
      mix.add(start + i, s * v * 0.16f, pan, 0.0f, 0.12f);
    }
  }

  void crash(size_t start, float v) {
    Svf high, band;
    const size_t n = static_cast<size_t>(2.6f * kRate);
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / kRate;
      const float noise = rng.next();
      const float s = (high.highpass(noise, 5000.0f) + 0.4f * band.bandpass(noise, 3200.0f, 2.0f)) * std::exp(-t / 0.8f);
      mix.add(start + i, s * v * 0.16f, -0.3f, 0.0f, 0.3f);
    }
  }

  // Plays the 16 steps of one bar. With P_KICK alone, only the kick pattern is used.
  void drumBar(const Section& section, float barStep, bool lastBar) {
    const bool full = section.parts & P_DRUMS;
    for (int s = 0; s < 16; ++s) {
      const float step = barStep + s;
      auto hit = [&](const char* pattern, Instrument inst, float gain, float pan) {
        if (!pattern || std::strlen(pattern) < 16) return;
        if (pattern[s] == 'x') note(inst, step, 1.0f, 0, gain, pan);
        if (pattern[s] == 'o') note(inst, step, 1.0f, 0, gain * 0.55f, pan);
      };
      hit(song.kick, I_KICK, 1.0f, 0.0f);
      if (!full) continue;
      // In the last bar the fill replaces the snare pattern from step 8, while kick and hats go
      // on. It hits on 8, 10 and 12 to 15, rising from 0.77 to 1.05.
      const bool fill = lastBar && (section.parts & P_FILL) && s >= 8;
      if (fill) {
        if (s % 2 == 0 || s >= 12) note(I_SNARE, step, 1.0f, 0, 0.45f + 0.04f * s, 0.0f);
      } else {
        hit(song.snare, I_SNARE, 1.0f, 0.0f);
      }
      hit(song.hat, I_HAT, 1.0f, 0.3f);
      hit(song.openHat, I_OPEN_HAT, 0.8f, 0.3f);
    }
  }

  // The root lies between MIDI 33 and 44, whatever the chord.
  void bassBar(const Chord& chord, float barStep) {
    const int root = placeRoot(chord, 33);
    const char* p = song.bass;
    for (int s = 0; s < 16; ++s) {
      // Stays -1 for a rest, and for a hold, which is counted by the note it extends.
      int midi = -1;
      switch (p[s]) {
        case 'R': midi = root; break;
        case 'O': midi = root + 12; break;
        case 'F': midi = root + 7; break;
        // The second chord tone, whatever it is: a major or minor third, or the fourth in a sus4
        // chord.
        case 'T': midi = root + chord.intervals[1]; break;
        default: break;
      }
      if (midi < 0) continue;
      int length = 1;
      while (s + length < 16 && p[s + length] == '-') ++length;
      // "R--." is one note of length 3 with a gate of 2.7 steps, leaving a short gap before the
      // next. Holds stop at the bar line. Notes on the beat are louder.
      note(I_BASS, barStep + s, length * 0.9f, midi, s % 4 == 0 ? 1.0f : 0.85f);
    }
  }

  std::vector<int> voicing(const Chord& chord, int low) {
    std::vector<int> tones;
    const int root = placeRoot(chord, low);
    for (int interval : chord.intervals) tones.push_back(root + interval);
    return tones;
  }

  void padBar(const Chord& chord, float barStep) {
    std::vector<int> tones = voicing(chord, 52);
    // Doubling a triad's root an octave up gives four notes for triads and sevenths alike, which
    // keeps the pad's level even.
    if (tones.size() == 3) tones.push_back(tones[0] + 12);
    for (int midi : tones) note(I_PAD, barStep, 16.0f, midi, 1.0f);
  }

  void arpBar(const Chord& chord, float barStep) {
    std::vector<int> tones = voicing(chord, 57);
    const size_t base = tones.size();
    // The original count is kept in base because the list grows inside the loop.
    for (size_t i = 0; i < base; ++i) tones.push_back(tones[i] + 12);
    const size_t patternLength = std::strlen(song.arp);
    // Restarts at zero in each bar, so a pattern that does not divide the bar evenly still begins
    // on the downbeat.
    int index = 0;
    for (int s = 0; s < 16; s += song.arpStep, ++index) {
      const int digit = song.arp[index % patternLength] - '0';
      const float pan = (index % 2 == 0) ? -0.45f : 0.45f;
      // The digit wraps over the tones present: 7 picks the eighth tone of a seventh chord, but 7
      // % 6 = 1, the second, of a triad.
      note(I_ARP, barStep + s, song.arpStep * 0.8f, tones[digit % tones.size()], s % 4 == 0 ? 1.0f : 0.8f, pan);
    }
  }

  void epBar(const Chord& chord, float barStep) {
    const std::vector<int> tones = voicing(chord, 58);
    for (int s = 0; s < 16; ++s) {
      if (song.ep[s] != 'x') continue;
      int length = 1;
      while (s + length < 16 && song.ep[s + length] == '-') ++length;
      // Chord tones are spread across the stereo field from -0.3 in steps of 0.2, so a seventh
      // chord ends at 0.3.
      for (size_t k = 0; k < tones.size(); ++k)
        note(I_EP, barStep + s, static_cast<float>(length), tones[k], 0.9f, -0.3f + 0.2f * k);
    }
  }

  // A melody shorter than its section is played again until the section ends.
  void melody(const Section& section, float sectionStep) {
    const bool leadOn = section.parts & P_LEAD, bellOn = section.parts & P_BELL, softOn = section.parts & P_SOFT;
    const std::vector<MelodyNote> notes = parseMelody(section.melody);
    if (notes.empty()) return;
    // The phrase ends with its last note, so a rest written after it does not count. Its length
    // must be above zero for the loop below to advance.
    const float phrase = notes.back().step + notes.back().length;
    const float sectionSteps = 16.0f * section.bars;
    // Repeats start on a bar line and are played only if they fit whole; a phrase longer than the
    // section is not played at all. A phrase of 28 steps in 4 bars starts at 0 and 32, since 32 +
    // 28 fits in 64. The 0.01 absorbs rounding in the summed lengths.
    for (float offset = 0.0f; offset + phrase <= sectionSteps + 0.01f; offset += std::ceil(phrase / 16.0f) * 16.0f) {
      for (const MelodyNote& m : notes) play(m, sectionStep + offset, leadOn, bellOn, softOn);
    }
  }

  void play(const MelodyNote& m, float at, bool leadOn, bool bellOn, bool softOn) {
    const float step = at + m.step;
    if (leadOn) note(I_LEAD, step, m.length * 0.92f, m.midi, 1.0f);
    if (softOn) note(I_SOFT, step, m.length * 0.95f, m.midi, 1.0f);
    // The bell moves up an octave when the lead or the soft lead has the same melody, so that it
    // doesn't hide behind them.
    if (bellOn) note(I_BELL, step, m.length, m.midi + ((leadOn || softOn) ? 12 : 0), 1.0f, 0.25f);
  }

  // Adds all parts of one section to the mix, bar by bar, then the crash and the melody, which
  // belong to the section as a whole. Note tails may run on into the next section.
  void section(const Section& section, float sectionStep) {
    const std::vector<std::string> chordNames = words(section.chords);
    for (int bar = 0; bar < section.bars; ++bar) {
      const Chord chord = parseChord(chordNames[bar % chordNames.size()]);
      const float barStep = sectionStep + 16.0f * bar;
      if (section.parts & (P_DRUMS | P_KICK)) drumBar(section, barStep, bar == section.bars - 1);
      if (section.parts & P_BASS) bassBar(chord, barStep);
      if (section.parts & P_PAD) padBar(chord, barStep);
      if (section.parts & P_ARP) arpBar(chord, barStep);
      if (section.parts & P_EP) epBar(chord, barStep);
    }
    if (section.parts & P_CRASH) note(I_CRASH, sectionStep, 1.0f, 0, 1.0f);
    melody(section, sectionStep);
  }
};

int totalBars(const Song& song) {
  int bars = 0;
  for (const Section& s : song.sections) bars += s.bars;
  return bars;
}

// A plain feedback echo, one line per side crossing over (ping-pong).
void echo(Mix& mix, float delaySeconds, float feedback) {
  const size_t d = static_cast<size_t>(delaySeconds * kRate);
  std::vector<float> lineL(d), lineR(d);
  std::vector<float> outL(mix.length), outR(mix.length);
  Svf toneL, toneR;
  size_t pos = 0;
  // Two passes over the ring: the second starts with the first one's tail.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < mix.length; ++i) {
      const float delayedL = lineL[pos], delayedR = lineR[pos];
      // Each line is fed from the opposite side. A sound on the right is heard first on the left
      // after d samples, then on the right after 2d, quieter and duller through the feedback and
      // the low-pass.
      lineL[pos] = mix.echoR[i] + feedback * toneR.lowpass(delayedR, 4500.0f);
      lineR[pos] = mix.echoL[i] + feedback * toneL.lowpass(delayedL, 4500.0f);
      pos = (pos + 1) % d;
      // The second pass overwrites the first, so what remains already contains echoes from the end
      // of the track.
      outL[i] = delayedL;
      outR[i] = delayedR;
    }
  }
  for (size_t i = 0; i < mix.length; ++i) {
    mix.left[i] += 0.6f * outL[i];
    mix.right[i] += 0.6f * outR[i];
    mix.roomL[i] += 0.3f * outL[i];
    mix.roomR[i] += 0.3f * outR[i];
  }
}

// A delay line with feedback. The line must be given its length before process() is called.
struct Comb {
  std::vector<float> line;
  size_t pos = 0;
  float store = 0.0f;
  float process(float in, float feedback, float damp) {
    const float out = line[pos];
    // Smoothing the value that is fed back makes high frequencies die sooner than low ones, as in
    // a real room.
    store = out * (1.0f - damp) + store * damp;
    line[pos] = in + store * feedback;
    pos = (pos + 1) % line.size();
    return out;
  }
};

// Thickens the combs' output into denser reflections without favouring particular pitches as
// strongly as a comb does.
struct Allpass {
  std::vector<float> line;
  size_t pos = 0;
  float process(float in) {
    const float delayed = line[pos];
    line[pos] = in + delayed * 0.5f;
    pos = (pos + 1) % line.size();
    return delayed - in;
  }
};

// A small room of combs and all-passes per side.
void reverb(Mix& mix, float level) {
  // Lengths in samples. They differ so that the repeats do not fall together and ring at one
  // pitch.
  const size_t combLengths[4] = {1116, 1277, 1356, 1491};
  const size_t allpassLengths[2] = {556, 441};
  for (int side = 0; side < 2; ++side) {
    const std::vector<float>& in = side == 0 ? mix.roomL : mix.roomR;
    std::vector<float>& out = side == 0 ? mix.left : mix.right;
    // The right side's lines are 23 samples longer, so the two tails differ and the reverb sounds
    // wide.
    const size_t spread = side == 0 ? 0 : 23;
    std::vector<Comb> combs(4);
    std::vector<Allpass> allpasses(2);
    for (int k = 0; k < 4; ++k) combs[k].line.assign(combLengths[k] + spread, 0.0f);
    for (int k = 0; k < 2; ++k) allpasses[k].line.assign(allpassLengths[k] + spread, 0.0f);
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < mix.length; ++i) {
        float wet = 0.0f;
        for (Comb& c : combs) wet += c.process(in[i] * 0.2f, 0.84f, 0.25f);
        for (Allpass& a : allpasses) wet = a.process(wet);
        // The first pass only fills the lines with the end of the track; adding its output too
        // would count the reverb twice.
        if (pass == 1) out[i] += wet * level;
      }
    }
  }
}

void removeOffset(std::vector<float>& channel) {
  // A double keeps precision over the very many samples of a track.
  double sum = 0.0;
  for (float s : channel) sum += s;
  const float mean = static_cast<float>(sum / channel.size());
  for (float& s : channel) s -= mean;
}

void master(Mix& mix) {
  // The ring repeats, so taking its mean out keeps the loop seamless.
  removeOffset(mix.left);
  removeOffset(mix.right);
  // One peak is taken over both channels, so they get the same gain and the stereo balance holds.
  float peak = 0.0f;
  for (size_t i = 0; i < mix.length; ++i) peak = std::fmax(peak, std::fmax(std::fabs(mix.left[i]), std::fabs(mix.right[i])));
  // A silent mix is left as it is, which avoids dividing by zero below.
  if (peak <= 0.0f) return;
  // Drive into a soft clip for a little glue, then leave some headroom.
  const float drive = 1.3f / peak;
  // Dividing by tanh(1.3) puts the loudest sample at exactly 0.9. A sample at half the peak comes
  // out near 0.60 instead of 0.45, so quiet parts gain more.
  const float after = std::tanh(1.3f);
  for (size_t i = 0; i < mix.length; ++i) {
    mix.left[i] = 0.9f * std::tanh(mix.left[i] * drive) / after;
    mix.right[i] = 0.9f * std::tanh(mix.right[i] * drive) / after;
  }
}

// Returns false if the file cannot be opened, the encoder refuses the settings, or a write or the
// close fails.
bool encode(const Mix& mix, const std::string& path, const char* title, uint32_t serial) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 2, kRate, 0.3f) != 0) {
    std::fclose(file);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", title);
  vorbis_comment_add_tag(&vc, "ARTIST", "Nyxarion 2");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, static_cast<int>(serial));
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  // Vorbis requires these three headers first and in this order. The flush below then forces them
  // out, so that audio begins on a fresh page.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page page;
  bool ok = true;
  // After a failed write ok stays false and nothing more is written, but encoding runs on to the
  // normal clean-up.
  auto writePage = [&](const ogg_page& pg) {
    ok = ok && std::fwrite(pg.header, 1, pg.header_len, file) == static_cast<size_t>(pg.header_len);
    ok = ok && std::fwrite(pg.body, 1, pg.body_len, file) == static_cast<size_t>(pg.body_len);
  };
  while (ogg_stream_flush(&os, &page) != 0) writePage(page);

  const size_t chunk = 4096;
  size_t done = 0;
  bool ended = false;
  while (!ended) {
    const size_t count = std::min(chunk, mix.length - done);
    if (count == 0) {
      // Writing zero samples tells the encoder that the input has ended. It then marks its last
      // packet, and the page carrying that mark ends the loop.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(count));
      std::memcpy(buffer[0], &mix.left[done], count * sizeof(float));
      std::memcpy(buffer[1], &mix.right[done], count * sizeof(float));
      vorbis_analysis_wrote(&vd, static_cast<int>(count));
      done += count;
    }
    // A chunk may yield no block, or several, so the encoder is drained after each one.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) {
          writePage(page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
  }
  // Released in reverse order of setup, with the info last because the encoder state refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  // The close comes first in the test so that it happens even when ok is false. It also reports
  // errors from data still buffered.
  return std::fclose(file) == 0 && ok;
}

#include "music_tracks.inc"

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <track name> <output file>\n", argv[0]);
    return 2;
  }
  const std::vector<Song> songs = allSongs();
  for (size_t index = 0; index < songs.size(); ++index) {
    const Song& song = songs[index];
    if (std::strcmp(song.name, argv[1]) != 0) continue;
    // Four beats a bar: 8 bars at 120 bpm make 16 s. This fixes the ring's length, so it must
    // agree with the 16 steps a bar used below.
    const float seconds = totalBars(song) * 4.0f * 60.0f / song.bpm;
    Mix mix(static_cast<size_t>(std::lround(seconds * kRate)));
    Player player(song, mix);
    float step = 0.0f;
    for (const Section& section : song.sections) {
      player.section(section, step);
      step += 16.0f * section.bars;
    }
    // Three quarters of a beat is three sixteenths, or 0.375 s at 120 bpm. Echo, reverb and master
    // must stay in this order: each works on what the one before added.
    echo(mix, 0.75f * 60.0f / song.bpm, 0.38f);
    reverb(mix, song.reverb);
    master(mix);
    // Adding the index gives each track its own stream serial number.
    if (!encode(mix, argv[2], song.name, 0x4e583200u + static_cast<uint32_t>(index))) {
      std::fprintf(stderr, "could not write %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  std::fprintf(stderr, "no track named %s\n", argv[1]);
  return 2;
}
