// The records of a cutscene's event script (".efc") and dialogue script
// (".dlg"), read with the game's number reader. The cutscene player and the
// script linter read them through these functions alone.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "world/script_reader.h"

// What an event record does when it is read.
enum CutsceneEventCode {
  CE_SOUND = 1,        // n: a sound effect (cutsceneSoundId)
  CE_SHAKE = 2,        // a screen shake
  CE_COVER = 3,        // kind, time: the covering screen transition
  CE_UNCOVER = 4,      // kind, time: the uncovering screen transition
  CE_SCROLL_RAMP = 5,  // target, duration: ramp the scroll speed
  CE_SCENERY = 6,      // v: the scrolling streaks on or off
  CE_MARKERS = 7,      // v: the player markers on or off
  CE_EXPLOSION = 8,    // kind, x, y, z: an explosion with its sound
  CE_MUSIC = 9,        // n: a music track (cutsceneMusicId)
  CE_ENVIRONMENT = 10  // n: the environment (1 to 4, else the default)
};

// One event record: the wait before the next record, the code and whatever
// arguments the code takes (whole numbers first, then decimals).
struct EventRecord {
  float delay = 0.0f;
  int32_t code = 0;
  int32_t ints[2] = {};
  float values[3] = {};
};

// Reads one whole record; false at the end of the file, at text that is not
// the number asked for, or when the file ends inside the record: a record cut
// short is dropped and the script ends. `notes`, when given, tells which of
// the last two it was, under the file name `name`.
bool readEventRecord(ScriptReader& reader, EventRecord& out, ScriptNotes* notes = nullptr, const std::string& name = "");
// How many whole numbers and decimals follow the delay and code of `code`
// (unknown codes take none).
void eventArguments(int32_t code, int& ints, int& values);

// The sound id that event number n requests (1 to 11 as they are, 12 to 25 one
// higher, skipping the synthesised explosion); 0 for any other n.
int cutsceneSoundId(int32_t n);
// The music id of a music event's number n (1 to 7); 0 for any other n.
int cutsceneMusicId(int32_t n);

constexpr int kDialogueLines = 5;
// A line keeps no more than the text drawer prints.
constexpr size_t kMaxDialogueLineBytes = 255;

// One dialogue record: the wait before the next record, how long its line
// stays (0 or less: a pause, with no counts and no words), and the five lines,
// each word followed by one space.
struct DialogueRecord {
  float delay = 0.0f;
  float duration = 0.0f;
  std::string lines[kDialogueLines];
};

// Reads one whole record; false at the end of the file, at text where a
// number belongs, or when the file ends inside the record (its words
// included): the record is then dropped and the script ends. A negative word
// count gives its line no words. `notes` as for event records.
bool readDialogueRecord(ScriptReader& reader, DialogueRecord& out, ScriptNotes* notes = nullptr,
                        const std::string& name = "");
