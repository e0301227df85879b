// Keyframe motion: poses, the easings shared by every scripted motion, and
// the tracks that read their keys from a file while they run (the boss, the
// cutscenes and the ships' fly-in).
#pragma once
#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "core/pose.h"
#include "world/script_reader.h"

class GameObj;

// The end of an eased axis' phase: a little under pi/2.
constexpr float kEaseEnd = 1.570795f;

// One axis of a key at its phase: linear (0: the phase is the distance
// covered), 1 slow start, 2 slow start and arrival, -1 slow arrival. Any other
// ease writes nothing and returns false.
inline bool easedValue(int32_t ease, float start, float phase, float delta, float& out) {
  switch (ease) {
    case 0: out = start + phase; return true;
    case 1: out = start + (1.0f - std::cos(phase)) * delta; return true;
    case 2: out = start + (0.5f - 0.5f * std::cos(2.0f * phase)) * delta; return true;
    case -1: out = start + std::sin(phase) * delta; return true;
    default: return false;
  }
}

// The three values a track writes: the position or the rotation half of a
// pose or of an object, or the light's position.
struct PoseHalf {
  float* value[3];
};
PoseHalf positionOf(Pose& pose);
PoseHalf rotationOf(Pose& pose);
PoseHalf positionOf(GameObj& obj);
PoseHalf rotationOf(GameObj& obj);
PoseHalf positionOf(float (&position)[3]);

// What one drive of a track did.
struct TrackDrive {
  bool reopened = false;  // a looping track started its file again
  bool ended = false;     // the track ran out of keys and is now inactive
};

// Position keys (the 999 rule applies) or rotation keys.
enum TrackKind { TK_POSITION, TK_ROTATION };

// A track of keys of seven numbers (duration, three targets, three easings),
// read one key at a time from a file that stays open while the track runs.
class MotionTrack {
 public:
  MotionTrack() = default;
  MotionTrack(const MotionTrack&) = delete;
  MotionTrack& operator=(const MotionTrack&) = delete;

  // Starts the track over from `path`, its first key starting from (a, b, c);
  // false (and inactive) when the file does not open.
  bool open(const std::string& path, float a, float b, float c);
  // Starts `path` from where the last key left off (a looping file).
  bool reopen(const std::string& path);
  // Inactive, the file closed.
  void end();
  // The keys have run out: the end of the file, or a key that could not be read.
  bool keysExhausted() const;

  // Begin the next key: its targets, easings and rates. With `skip` the key
  // takes no time.
  void readPositionKey(PoseHalf pose, bool skip) { readKey(pose, skip, TK_POSITION); }
  void readRotationKey(PoseHalf pose, bool skip) { readKey(pose, skip, TK_ROTATION); }
  // Advance the current key by frameDelta and write the pose; with `skip` the
  // key jumps to its end.
  void stepPosition(PoseHalf pose, bool skip) { step(pose, skip); }
  void stepRotation(PoseHalf pose, bool skip) { step(pose, skip); }

  // One update of the track: begins keys while the current one is used up,
  // then steps. A looping track (loopPath set) starts its file again when its
  // keys run out, at most once per drive: a loop that holds no time ends.
  TrackDrive drive(PoseHalf pose, TrackKind kind, bool skip, const char* loopPath = nullptr);

  float timeLeft = 0.0f;
  std::ifstream file;
  int32_t active = 0;
  float start[3] = {};
  float target[3] = {};
  float rate[3] = {};
  float phase[3] = {};
  float delta[3] = {};
  int32_t ease[3] = {};

 private:
  void readKey(PoseHalf pose, bool skip, TrackKind kind);
  void step(PoseHalf pose, bool skip);
  void closeFile();

  std::optional<ScriptReader> reader;
  std::string filePath;  // the open file, for what its reader drops
  int keysRead = 0;
};
