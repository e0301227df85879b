#include "world/tracks.h"

#include "core/objects.h"
#include "platform/frame_clock.h"
#include "world/enemies.h"
#include "world/enemy_scripts.h"
#include "world/players.h"

namespace {

// A target of this value in a position key takes a ship's x or y, or z 0.
constexpr float kShipCoordinate = 999.0f;

}  // namespace

PoseHalf positionOf(Pose& pose) { return {{&pose.x, &pose.y, &pose.z}}; }
PoseHalf rotationOf(Pose& pose) { return {{&pose.rotX, &pose.rotY, &pose.rotZ}}; }
PoseHalf positionOf(GameObj& obj) { return {{&obj.x, &obj.y, &obj.z}}; }
PoseHalf rotationOf(GameObj& obj) { return {{&obj.rotX, &obj.rotY, &obj.rotZ}}; }
PoseHalf positionOf(float (&position)[3]) { return {{&position[0], &position[1], &position[2]}}; }

void MotionTrack::closeFile() {
  if (file.is_open()) file.close();
  file.clear();
  reader.reset();
}

bool MotionTrack::open(const std::string& path, float a, float b, float c) {
  closeFile();
  start[0] = target[0] = a;
  start[1] = target[1] = b;
  start[2] = target[2] = c;
  return reopen(path);
}

bool MotionTrack::reopen(const std::string& path) {
  closeFile();
  file.open(path);
  if (!file.is_open()) {
    file.clear();
    active = 0;
    return false;
  }
  reader.emplace(file);
  filePath = path;
  keysRead = 0;
  active = 1;
  timeLeft = 0.0f;
  return true;
}

void MotionTrack::end() {
  active = 0;
  closeFile();
}

bool MotionTrack::keysExhausted() const {
  return !reader || reader->atEnd() || reader->stoppedOnText() || file.eof() || !file;
}

void MotionTrack::readKey(PoseHalf pose, bool skip, TrackKind kind) {
  for (int axis = 0; axis < 3; ++axis) start[axis] = target[axis];
  // All seven numbers, or nothing: a key cut short or met by text is dropped
  // whole, so a half-read key never sends an axis somewhere nobody wrote. It
  // takes no time and keeps the previous target.
  MotionKey key;
  float duration = 0.0f;
  ScriptNotes notes;
  if (reader && readMotionKey(*reader, key, filePath, keysRead + 1, &notes)) {
    ++keysRead;
    duration = key.duration;
    target[0] = key.x;
    target[1] = key.y;
    target[2] = key.z;
    ease[0] = key.easeX;
    ease[1] = key.easeY;
    ease[2] = key.easeZ;
  }
  sayScriptNotes(notes);
  timeLeft = skip ? 0.0f : timeLeft + duration;
  for (float& p : phase) p = 0.0f;
  if (kind == TK_POSITION) {
    // One ship per key, whether or not the key names one.
    const PlayerObj& ship = playerMng.players[pickTargetShip(playerMng.players)];
    if (target[0] == kShipCoordinate) target[0] = ship.x;
    if (target[1] == kShipCoordinate) target[1] = ship.y;
    if (target[2] == kShipCoordinate) target[2] = 0.0f;
  }
  if (timeLeft <= 0.0f) {
    for (int axis = 0; axis < 3; ++axis) *pose.value[axis] = target[axis];
    return;
  }
  // Spread over the time actually left, so a carried overrun still ends the curve on time.
  for (int axis = 0; axis < 3; ++axis) {
    delta[axis] = target[axis] - start[axis];
    rate[axis] = ease[axis] != 0 ? kEaseEnd / timeLeft : delta[axis] / timeLeft;
  }
}

void MotionTrack::step(PoseHalf pose, bool skip) {
  timeLeft = skip ? 0.0f : timeLeft - frameDelta;
  for (int axis = 0; axis < 3; ++axis) {
    if (skip) {
      *pose.value[axis] = start[axis] + delta[axis];
      continue;
    }
    phase[axis] += frameDelta * rate[axis];
    easedValue(ease[axis], start[axis], phase[axis], delta[axis], *pose.value[axis]);
  }
}

TrackDrive MotionTrack::drive(PoseHalf pose, TrackKind kind, bool skip, const char* loopPath) {
  TrackDrive result;
  while (timeLeft <= 0.0f) {
    if (active != 1) return result;
    if (keysExhausted()) {
      // A second start in one update means the loop holds no time: it would never let go.
      if (loopPath && !result.reopened) {
        result.reopened = true;
        if (!reopen(loopPath)) result.ended = true;
        continue;
      }
      end();
      result.ended = true;
      return result;
    }
    readKey(pose, skip, kind);
  }
  if (active == 1) step(pose, skip);
  return result;
}
