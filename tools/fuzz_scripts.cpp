// A libFuzzer target over the readers of the enemy and cutscene scripts:
// whatever the bytes, they return well-formed lists of finite numbers, and
// dialogue lines no longer than the text drawer prints.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "world/cutscene_scripts.h"
#include "world/enemy_scripts.h"

namespace {

// An abort is what libFuzzer reports as a crash, keeping the input that caused it. Unlike assert,
// this check also works in builds that define NDEBUG.
void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Every reader gets its own stream over the same bytes, since reading uses a stream up.
  std::istringstream moves(text);
  MotionKey* const keys = readMotionKeys(moves, "fuzz", nullptr);
  for (const MotionKey* k = keys; k; k = k->next)
    require(std::isfinite(k->duration) && std::isfinite(k->x) && std::isfinite(k->y) && std::isfinite(k->z));
  freeMotionKeys(keys);
  std::istringstream fires(text);
  ScriptNotes notes;
  FireKey* const ring = readFireKeys(fires, "fuzz", &notes);
  if (ring) {
    // The list is circular and ring is its head, with zero delay and digitSet. The walk starts
    // after the head and stops on coming back to it, so a head linked to itself means no keys.
    require(ring->delay == 0.0f && ring->digitSet == 0);
    for (const FireKey* k = ring->next; k != ring; k = k->next)
      require(std::isfinite(k->growth) && std::isfinite(k->velocity[0]) && std::isfinite(k->velocity[1]) &&
              std::isfinite(k->velocity[2]) && std::isfinite(k->aimSpeed));
  }
  freeFireKeys(ring);
  std::istringstream events(text);
  ScriptReader eventReader(events);
  EventRecord event;
  // One record is reused for all reads and is checked only after a read that returned true.
  while (readEventRecord(eventReader, event, &notes, "fuzz"))
    require(std::isfinite(event.delay) && std::isfinite(event.values[0]) && std::isfinite(event.values[1]) &&
            std::isfinite(event.values[2]));
  std::istringstream lines(text);
  ScriptReader lineReader(lines);
  DialogueRecord record;
  while (readDialogueRecord(lineReader, record, &notes, "fuzz")) {
    require(std::isfinite(record.delay) && std::isfinite(record.duration));
    // The limit counts bytes, not characters.
    for (const std::string& line : record.lines) require(line.size() <= kMaxDialogueLineBytes);
  }
  return 0;
}
