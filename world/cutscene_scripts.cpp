/*
 * Decodes event and dialogue records from a script's stream of numbers and words. Both readers
 * fill a local record and hand it over only once its last field has arrived, so a failed read
 * leaves the caller's record untouched. In an event record, the code decides through
 * eventArguments how many more numbers belong to it. The two id functions turn the scripts' own
 * numbers into sound and music ids.
 */
#include "world/cutscene_scripts.h"

#include "audio/sound.h"

namespace {

// Why a record was not read whole, when anything of it was: text where a
// number belongs, or the end of the file inside it. A clean end is no note.
bool stopped(const ScriptReader& reader, int numbersRead, ScriptNotes* notes, const std::string& name) {
  // Ending before a record's first number is the normal end of a script. The result is false in
  // every case, so readers can return this call directly.
  if (!notes || (numbersRead == 0 && reader.atEnd())) return false;
  if (reader.stoppedOnText())
    notes->push_back({name, reader.line(),
                      "\"" + reader.lastToken() + "\" is not the number the record needs; the rest of the file is not read"});
  else
    notes->push_back({name, reader.line(), "the last record is cut short by the end of the file; it is dropped"});
  return false;
}

}  // namespace

void eventArguments(int32_t code, int& ints, int& values) {
  // These counts bound the loops in readEventRecord, so they must not exceed the 2 ints and 3
  // values an EventRecord holds.
  ints = 0;
  values = 0;
  switch (code) {
    case CE_SOUND:
    case CE_SCENERY:
    case CE_MARKERS:
    case CE_MUSIC:
    case CE_ENVIRONMENT: ints = 1; break;
    case CE_COVER:
    case CE_UNCOVER: ints = 2; break;
    case CE_SCROLL_RAMP: values = 2; break;
    case CE_EXPLOSION:
      ints = 1;
      values = 3;
      break;
    default: break;
  }
}

bool readEventRecord(ScriptReader& reader, EventRecord& out, ScriptNotes* notes, const std::string& name) {
  EventRecord read;
  if (!reader.readFloat(read.delay)) return stopped(reader, 0, notes, name);
  if (!reader.readInt(read.code)) return stopped(reader, 1, notes, name);
  int ints = 0, values = 0;
  eventArguments(read.code, ints, values);
  for (int i = 0; i < ints; ++i)
    if (!reader.readInt(read.ints[i])) return stopped(reader, 2 + i, notes, name);
  for (int i = 0; i < values; ++i)
    if (!reader.readFloat(read.values[i])) return stopped(reader, 2 + ints + i, notes, name);
  out = read;
  return true;
}

int cutsceneSoundId(int32_t n) {
  if (n >= 1 && n <= SND_SFX3_BLAST_OFF) return n;
  // Stopping at kLastEffectId - 1 keeps n + 1 from passing the last effect.
  if (n >= SND_SFX3_BLAST_OFF + 1 && n <= kLastEffectId - 1) return n + 1;
  return 0;
}

int cutsceneMusicId(int32_t n) {
  static const int kMusic[] = {SND_MUSIC_MENU_THEME,      SND_MUSIC_AREA1, SND_MUSIC_AREA2,      SND_MUSIC_AREA3,
                               SND_MUSIC_GAME_OVER_THEME, SND_MUSIC_INTER, SND_MUSIC_FINAL_AREA};
  return n >= 1 && n <= 7 ? kMusic[n - 1] : 0;
}

bool readDialogueRecord(ScriptReader& reader, DialogueRecord& out, ScriptNotes* notes, const std::string& name) {
  DialogueRecord read;
  if (!reader.readFloat(read.delay)) return stopped(reader, 0, notes, name);
  if (!reader.readFloat(read.duration)) return stopped(reader, 1, notes, name);
  if (read.duration > 0.0f) {
    int32_t counts[kDialogueLines] = {};
    for (int k = 0; k < kDialogueLines; ++k)
      if (!reader.readInt(counts[k])) return stopped(reader, 2 + k, notes, name);
    std::string word;
    for (int k = 0; k < kDialogueLines; ++k) {
      for (int32_t w = 0; w < counts[k]; ++w) {
        // The 7 stands for the delay, the duration and the five counts already read.
        if (!reader.readWord(word)) return stopped(reader, 7, notes, name);
        std::string& line = read.lines[k];
        // A word that does not fit is still consumed, which keeps the stream aligned. At 250 bytes
        // a 5-letter word would make 256 and is left out, while a 4-letter one still fits.
        if (line.size() + word.size() + 1 <= kMaxDialogueLineBytes) line.append(word).push_back(' ');
      }
    }
  }
  out = std::move(read);
  return true;
}
