#include "frontend/high_scores.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>

#include "core/clamp.h"
#include "platform/save_hand_back.h"
#include "platform/save_writer.h"
#include "platform/system/sys_file.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "world/game_setup.h"
#include "world/players.h"

HiScoreTable highScores[kScoreCategories];
const char* const kHighScoreFileName = "nx2hiscores.dat";
const char* const kHighScoresSaveName = "the high scores";
const char* const kDamagedCopySuffix = ".damaged";

namespace {

constexpr int32_t kDefaultShipClass = 2;
constexpr int32_t kDefaultStage = 1;

// The rows entered in this session, by table and place. Each save reads the
// file as it is then and puts these rows into it, so that another copy of
// the game in the same folder, saving in between, loses none of its own.
bool enteredHere[kScoreCategories][kHiScoreRows];
// The rows of each table the file held, not entered here, when it was last
// read (the default rows when there was none). A row the file holds beyond
// these was written since: by an earlier save of this session or by the
// other copy.
struct OthersRows {
  HiScoreEntry rows[kHiScoreRows];
  int count = 0;
};
OthersRows lastRead[kScoreCategories];
// A row was placed since the last save was asked for: its initials entry may
// be under way, typing into its place, so no save's merge moves the rows yet.
bool rowPlacedSinceSave = false;

// What a save merges with the file, taken from the tables in play when it is
// asked for, and what it leaves once merged and written.
struct ScoreState {
  HiScoreTable tables[kScoreCategories];
  bool entered[kScoreCategories][kHiScoreRows];
  OthersRows known[kScoreCategories];
};

// A score file the game writes is at most 11 KiB; a file far longer is not
// one, and the reading stops here, as the settings' does.
constexpr size_t kMaxReadBytes = 64 * 1024;
// The damaged file last named on standard error, so that each is named once
// (an empty file too).
std::mutex damageMutex;
bool damageTold = false;
std::string toldDamaged;

// Far past any stage a run reaches: this edition ends a run at its first
// clear screen, and even without that a stage takes 40 kills.
constexpr int32_t kMaxStage = 9999;

enum NumberRead {
  NR_NUMBER,        // a decimal integer within int32
  NR_OUT_OF_RANGE,  // digits, but beyond int32
  NR_NONE,          // the end of the text, or something that is not a number
};

// Reads the next whitespace-separated decimal integer as a formatted stream
// read would, except that a value outside int32 is passed over and reported
// instead of saturating.
NumberRead readNumber(const std::string& text, size_t& at, int32_t& value) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  size_t end = at;
  if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
  const size_t digits = end;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  if (end == digits) return NR_NONE;
  const std::string token = text.substr(at, end - at);
  at = end;
  errno = 0;
  const long long parsed = std::strtoll(token.c_str(), nullptr, 10);
  if (errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) return NR_OUT_OF_RANGE;
  value = static_cast<int32_t>(parsed);
  return NR_NUMBER;
}

// What the game itself writes: letter codes 0 to 63, a score of 0 or more
// (tables start at 0 and a run must beat a row), a ship class, a stage.
bool isSoundEntry(const HiScoreEntry& e) {
  for (const int32_t code : e.letters)
    if (code < 0 || code > kLetterCodeCount) return false;
  return e.score >= 0 && e.shipClass >= 0 && e.shipClass < kShipClassCount && e.stage >= 0 && e.stage <= kMaxStage;
}

enum EntryRead {
  ER_SOUND,    // six numbers the game could have written
  ER_UNSOUND,  // six numbers, one of them beyond its range
  ER_STOPPED,  // the file ends, or holds text, within the row: nothing after it can be trusted
};

EntryRead readEntry(const std::string& text, size_t& at, HiScoreEntry& entry) {
  int32_t* const fields[6] = {&entry.letters[0], &entry.letters[1], &entry.letters[2],
                              &entry.score,      &entry.shipClass,  &entry.stage};
  bool inRange = true;
  for (int32_t* field : fields) {
    const NumberRead read = readNumber(text, at, *field);
    if (read == NR_NONE) return ER_STOPPED;
    if (read == NR_OUT_OF_RANGE) inRange = false;
  }
  return inRange && isSoundEntry(entry) ? ER_SOUND : ER_UNSOUND;
}

HiScoreEntry defaultEntry() {
  return {0, {kDefaultInitials[0], kDefaultInitials[1], kDefaultInitials[2]}, kDefaultShipClass, kDefaultStage};
}

void writeTables(std::ostream& out, const HiScoreTable* tables) {
  for (int table = 0; table < kScoreCategories; ++table) {
    if (table == kUnsavedCategory) continue;
    for (const HiScoreEntry& e : tables[table].entries)
      out << e.letters[0] << ' ' << e.letters[1] << ' ' << e.letters[2] << ' ' << e.score << ' '
          << e.shipClass << ' ' << e.stage << "\r\n";
    out << "\r\n";
  }
}

bool sameRow(const HiScoreEntry& a, const HiScoreEntry& b) {
  return a.score == b.score && a.letters[0] == b.letters[0] && a.letters[1] == b.letters[1] &&
         a.letters[2] == b.letters[2] && a.shipClass == b.shipClass && a.stage == b.stage;
}

void fillDefaultTables(HiScoreTable* tables) {
  for (int table = 0; table < kScoreCategories; ++table) {
    if (table == kUnsavedCategory) continue;
    for (HiScoreEntry& e : tables[table].entries) e = defaultEntry();
  }
}

// What reading a score file found beside its rows: where it is damaged.
struct ScoreFileRead {
  bool whole[kScoreCategories] = {};  // all ten rows read and sound, and the reading in step
  int dropped = 0;                    // rows with a value out of range, set aside
  int firstDroppedLine = 0;
  int stoppedLine = 0;                // where the reading stopped early; 0 when it did not
  bool stoppedAtEnd = false;          // there the file ends (else it holds something not a number)
  int leftOverLine = 0;               // where something follows the last table; 0 when nothing does
  bool tooLong = false;               // it goes on past kMaxReadBytes, which are all that is read

  bool damaged() const { return dropped > 0 || stoppedLine > 0 || leftOverLine > 0 || tooLong; }
  HiScoreLoad outcome() const {
    if (stoppedLine > 0) return HL_PARTIAL;
    if (dropped > 0) return HL_UNSOUND_ROWS;
    return damaged() ? HL_LEFT_OVER : HL_COMPLETE;
  }
};

int lineAt(const std::string& text, size_t at) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

size_t skipSpace(const std::string& text, size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// Fills the tables (all but the unsaved one) from the file's text.
void readTables(const std::string& text, HiScoreTable* tables, ScoreFileRead& found) {
  size_t at = 0;
  for (int table = 0; table < kScoreCategories; ++table) {
    if (table == kUnsavedCategory) continue;
    // A table keeps its sound rows in their order; the default rows fill the
    // places of the rows dropped or never read, at its end.
    HiScoreEntry* const rows = tables[table].entries;
    int kept = 0;
    for (int i = 0; i < kHiScoreRows && found.stoppedLine == 0; ++i) {
      HiScoreEntry entry{};
      const size_t rowStart = skipSpace(text, at);
      switch (readEntry(text, at, entry)) {
        case ER_SOUND: rows[kept++] = entry; break;
        case ER_UNSOUND:
          if (found.dropped++ == 0) found.firstDroppedLine = lineAt(text, rowStart);
          break;
        case ER_STOPPED:
          found.stoppedLine = lineAt(text, at);
          found.stoppedAtEnd = at >= text.size();
          break;
      }
    }
    found.whole[table] = kept == kHiScoreRows;
    while (kept < kHiScoreRows) rows[kept++] = defaultEntry();
  }
  if (found.stoppedLine > 0) return;
  at = skipSpace(text, at);
  // Numbers are told apart by whitespace only: a row with a number too many
  // shifts every row after it, and the file then goes on past its last
  // table. Where that began cannot be told, so no table is sure.
  if (at < text.size()) found.leftOverLine = lineAt(text, at);
  if (found.leftOverLine > 0 || found.tooLong) std::fill(std::begin(found.whole), std::end(found.whole), false);
}

// Reads the score file as far as the game ever reads one.
SysFileRead readScoreFile(const char* path, std::string& text, std::string& reason, bool& tooLong) {
  // One byte past the limit tells the reader the file goes on.
  const SysFileRead read = sysReadFile(path, text, reason, kMaxReadBytes + 1);
  tooLong = text.size() > kMaxReadBytes;
  return read;
}

std::string rowsText(int count) { return std::to_string(count) + (count == 1 ? " row" : " rows"); }

// What was set aside, as standard error says it.
std::string damageFindings(const ScoreFileRead& found) {
  std::string text;
  auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
  if (found.dropped > 0)
    add(rowsText(found.dropped) + " with a value out of range set aside (the first at line " +
        std::to_string(found.firstDroppedLine) + ")");
  if (found.stoppedLine > 0)
    add("the reading stops at line " + std::to_string(found.stoppedLine) +
        (found.stoppedAtEnd ? (found.tooLong ? ", past the " + std::to_string(kMaxReadBytes) + " bytes it reads"
                                             : ", where the file ends")
                            : ", at something that is not a number"));
  if (found.leftOverLine > 0)
    add("something follows the last table at line " + std::to_string(found.leftOverLine) +
        " (a row with a number too many shifts every row after it)");
  else if (found.tooLong && found.stoppedLine == 0)
    add("it goes on past the " + std::to_string(kMaxReadBytes) + " bytes the game reads");
  return text;
}

// Names a damaged file on standard error, once for the same bytes: at the
// load, and at a save that finds it damaged anew. A file found sound
// forgets the last one told.
void tellDamage(const char* path, const std::string& bytes, const ScoreFileRead& found, bool atSave) {
  std::lock_guard<std::mutex> hold(damageMutex);
  if (!found.damaged()) {
    damageTold = false;
    toldDamaged.clear();
    return;
  }
  if (damageTold && bytes == toldDamaged) return;
  damageTold = true;
  toldDamaged = bytes;
  const std::string kept = std::string(path) + kDamagedCopySuffix;
  const bool lost = found.dropped > 0 || found.stoppedLine > 0;
  const std::string then =
      atSave ? "the tables it does not hold whole keep the rows in play, and it is kept as " + kept
             : std::string(lost ? "the default rows stand in for what is set aside, and " : "") +
                   "the next save keeps it as " + kept;
  std::fprintf(stderr, "nyxarion2: %s is damaged: %s; %s\n", path, damageFindings(found).c_str(), then.c_str());
}

// The first row a score beats, strictly, as at the entry; -1 when none. A
// run's score is compared as a float, as the entry does; a row's as it is.
template <typename Score>
int firstBeaten(const HiScoreEntry* rows, Score score) {
  for (int i = 0; i < kHiScoreRows; ++i)
    if (score > static_cast<Score>(rows[i].score)) return i;
  return -1;
}

// Puts an entered row at `place`: the rows below move down, the last is lost.
void insertRow(HiScoreEntry* rows, bool* entered, int place, const HiScoreEntry& row) {
  for (int j = kHiScoreRows - 1; j > place; --j) {
    rows[j] = rows[j - 1];
    entered[j] = entered[j - 1];
  }
  rows[place] = row;
  entered[place] = true;
}

// Takes the table as the file holds it now, with this session's rows put
// in, and what the file holds of others' rows. `rows` and `entered` are the
// table in play; `known` is what the file held of others' rows at the last
// read, and becomes what it holds now.
void mergeTable(HiScoreEntry* rows, bool* entered, OthersRows& known, const HiScoreEntry* onDisk) {
  HiScoreEntry merged[kHiScoreRows];
  bool mergedEntered[kHiScoreRows] = {};
  std::copy(onDisk, onDisk + kHiScoreRows, merged);
  // The rows the file has gained since it was last read, each matched once.
  bool gained[kHiScoreRows];
  std::fill(std::begin(gained), std::end(gained), true);
  for (int k = 0; k < known.count; ++k)
    for (int j = 0; j < kHiScoreRows; ++j)
      if (gained[j] && sameRow(merged[j], known.rows[k])) {
        gained[j] = false;
        break;
      }
  // Ours among them are there already, from an earlier save; the others go
  // in by their scores, best first, so ours keep their order among
  // themselves. (A row of the other copy equal in every number to one of ours
  // cannot be told from it.)
  HiScoreEntry toPlace[kHiScoreRows];
  int placing = 0;
  for (int i = 0; i < kHiScoreRows; ++i) {
    if (!entered[i]) continue;
    const HiScoreEntry& row = rows[i];
    int there = -1;
    for (int j = 0; j < kHiScoreRows && there < 0; ++j)
      if (gained[j] && sameRow(merged[j], row)) there = j;
    if (there >= 0) {
      gained[there] = false;
      mergedEntered[there] = true;
    } else {
      toPlace[placing++] = row;
    }
  }
  known.count = 0;
  for (int j = 0; j < kHiScoreRows; ++j)
    if (!mergedEntered[j]) known.rows[known.count++] = merged[j];
  for (int k = 0; k < placing; ++k) {
    const int place = firstBeaten(merged, toPlace[k].score);
    if (place >= 0) insertRow(merged, mergedEntered, place, toPlace[k]);
  }
  std::copy(std::begin(merged), std::end(merged), rows);
  std::copy(std::begin(mergedEntered), std::end(mergedEntered), entered);
}

// What the file holds, none of it entered here.
void rememberRead(const HiScoreTable* tables, OthersRows* known) {
  for (int table = 0; table < kScoreCategories; ++table) {
    std::copy(std::begin(tables[table].entries), std::end(tables[table].entries), known[table].rows);
    known[table].count = kHiScoreRows;
  }
}

}  // namespace

void updateScoreCategory() {
  int32_t base;
  if (gameMode == GM_ENHANCED && modeVariant == 1) {
    base = playerCount == 2 ? 36 : 32;  // Blitz has its own block after the others
  } else {
    base = (playerCount == 2 ? 16 : 0) + 4 * gameMode;
    if (gameMode == GM_CLASSIC && modeVariant == 0) base -= 4;
  }
  scoreCategory = base + difficulty;
  if (turbo && difficulty == DIFF_PILOT) scoreCategory += 2;
}

int32_t charToLetterCode(int32_t charMinus32) {
  const int32_t c = charMinus32 + 32;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  if (c >= '0' && c <= '9') return c - '0' + 27;
  if (c == ' ' || c == '_') return kUnderscoreCode;
  if (c >= 'a' && c <= 'z') return c - 'a' + 38;
  return 0;
}

char letterCodeToChar(int32_t codeMinus1) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_abcdefghijklmnopqrstuvwxyz";
  if (codeMinus1 < 0 || codeMinus1 >= kLetterCodeCount) return '0';
  return kAlphabet[codeMinus1];
}

char letterCodeDisplayChar(int32_t code) {
  return code >= 1 && code <= kLetterCodeCount ? letterCodeToChar(code - 1) : '0';
}

void drawNameLetter(int32_t code, float xFraction, float yFraction) {
  const char text[2] = {letterCodeDisplayChar(code), '\0'};
  printText(normalFont, toScreenX(xFraction), toScreenY(yFraction), "%s", text);
}

void fillDefaultHighScores() {
  fillDefaultTables(highScores);
  for (auto& table : enteredHere) std::fill(std::begin(table), std::end(table), false);
  rowPlacedSinceSave = false;
}

int placeEnteredRow(int32_t category, float score, int32_t shipClass, int32_t stage) {
  if (!isScoreCategory(category)) return -1;
  HiScoreEntry* const rows = highScores[category].entries;
  const int place = firstBeaten(rows, score);
  if (place < 0) return -1;
  // Until typed, the letters are those of the row it takes the place of.
  const HiScoreEntry row = {truncToInt(score), {rows[place].letters[0], rows[place].letters[1], rows[place].letters[2]},
                            shipClass, stage};
  insertRow(rows, enteredHere[category], place, row);
  rowPlacedSinceSave = true;
  return place;
}

HiScoreLoad loadHighScoresFrom(const char* path) {
  releaseSaves(path);
  fillDefaultHighScores();
  dropSavedMerge(kHighScoresSaveName);  // a save's tables from before are not these
  std::string text, reason;
  bool tooLong = false;
  HiScoreLoad result = HL_MISSING;
  switch (readScoreFile(path, text, reason, tooLong)) {
    case SF_MISSING: break;
    case SF_UNREADABLE:
      holdBackSaves(kHighScoresSaveName, path, reason);
      result = HL_UNREADABLE;
      break;
    case SF_READ: {
      ScoreFileRead found;
      found.tooLong = tooLong;
      readTables(text, highScores, found);
      tellDamage(path, text, found, false);
      result = found.outcome();
      break;
    }
  }
  rememberRead(highScores, lastRead);
  return result;
}

namespace {

// The tables in play, for a save to merge with the file.
std::shared_ptr<ScoreState> stateForSave() {
  auto state = std::make_shared<ScoreState>();
  std::copy(std::begin(highScores), std::end(highScores), state->tables);
  std::copy(&enteredHere[0][0], &enteredHere[0][0] + kScoreCategories * kHiScoreRows, &state->entered[0][0]);
  std::copy(std::begin(lastRead), std::end(lastRead), state->known);
  rowPlacedSinceSave = false;
  return state;
}

// Puts the session's rows into the tables the file holds whole as it is now
// (another copy of the game may have saved since) and gives the text to
// write. A table the file does not hold whole keeps the rows in play.
bool mergeWithFile(const char* path, ScoreState& state, bool present, const std::string& onDisk,
                   std::string& merged, std::string& failedPath) {
  ScoreFileRead found;
  found.tooLong = onDisk.size() > kMaxReadBytes;
  HiScoreTable tables[kScoreCategories];
  if (present) {
    readTables(onDisk, tables, found);
    tellDamage(path, onDisk, found, true);
    for (int table = 0; table < kScoreCategories; ++table)
      if (table != kUnsavedCategory && found.whole[table])
        mergeTable(state.tables[table].entries, state.entered[table], state.known[table], tables[table].entries);
  } else {
    // No file: the tables are written as they stand.
    fillDefaultTables(tables);
    rememberRead(tables, state.known);
  }
  std::ostringstream text;
  writeTables(text, state.tables);
  merged = text.str();
  // A file that could not be read whole stays for its owner to look at: the
  // bytes just read are written aside first (a failure stops the save), so
  // that at every moment a score file is there. A save that fails here finds
  // the file damaged again next time, and keeps it aside then. Of a file too
  // long, the bytes the game reads are kept, not the one that told it so.
  if (found.damaged()) {
    const std::string kept = std::string(path) + kDamagedCopySuffix;
    if (!sysReplaceFile(kept.c_str(), onDisk.substr(0, kMaxReadBytes), &failedPath)) return false;
  }
  return true;
}

// Takes the tables a save merged and wrote, putting in the rows entered
// since it was asked for; false, taking nothing yet, while a row placed since
// the last save may still be typed into.
bool takeSavedTables(const ScoreState& saved) {
  if (rowPlacedSinceSave) return false;
  // The same merge again, with the saved tables for the file: a row entered
  // since the save was asked for keeps its place among them.
  for (int table = 0; table < kScoreCategories; ++table) {
    if (table == kUnsavedCategory) continue;
    lastRead[table] = saved.known[table];
    mergeTable(highScores[table].entries, enteredHere[table], lastRead[table], saved.tables[table].entries);
  }
  return true;
}

// One save of the tables, from the read to the rename with no other copy of
// the game saving the file in between (see writeMergedFile).
bool writeHighScoreSave(const char* path, const std::shared_ptr<ScoreState>& state, std::string& failedPath) {
  const auto compose = [&](bool present, const std::string& onDisk, std::string& merged, std::string& failed) {
    const bool composed = mergeWithFile(path, *state, present, onDisk, merged, failed);
    // Taken by the main thread even when the write fails: the rows merged in
    // are the file's, there still. A copy, as a file saved meanwhile by
    // another process has this one merged again.
    auto taken = std::make_shared<const ScoreState>(*state);
    postSavedMerge(kHighScoresSaveName, [taken] { return takeSavedTables(*taken); });
    return composed;
  };
  return writeMergedFile(kHighScoresSaveName, path, kMaxReadBytes + 1, compose, failedPath);
}

}  // namespace

bool saveHighScoresTo(const char* path) {
  if (const char* heldReason = heldBackReason(path)) return sayHeldBack(kHighScoresSaveName, path, heldReason);
  std::string failedPath;
  const bool written = writeHighScoreSave(path, stateForSave(), failedPath);
  const int failure = errno;
  takeSavedMerge(kHighScoresSaveName);
  errno = failure;
  return written;
}

void loadHighScores() { loadHighScoresFrom(kHighScoreFileName); }

bool saveHighScores() {
  if (const char* heldReason = heldBackReason(kHighScoreFileName))
    return sayHeldBack(kHighScoresSaveName, kHighScoreFileName, heldReason);
  std::shared_ptr<ScoreState> state = stateForSave();
  saveInBackground(kHighScoresSaveName, [state](std::string& failedPath) {
    return writeHighScoreSave(kHighScoreFileName, state, failedPath);
  });
  takeSavedMerge(kHighScoresSaveName);  // written already when the writer is not running
  return true;
}
