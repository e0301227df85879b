#include "frontend/high_scores.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/clamp.h"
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

void writeTables(std::ostream& out) {
  for (int table = 0; table < kScoreCategories; ++table) {
    if (table == kUnsavedCategory) continue;
    for (const HiScoreEntry& e : highScores[table].entries)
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

// Fills the tables (all but the unsaved one) from the file's text.
HiScoreLoad readTables(const std::string& text, HiScoreTable* tables) {
  size_t at = 0;
  bool stopped = false, dropped = false;
  for (int table = 0; table < kScoreCategories; ++table) {
    if (table == kUnsavedCategory) continue;
    // A table keeps its sound rows in their order; the default rows fill the
    // places of the rows dropped or never read, at its end.
    HiScoreEntry* const rows = tables[table].entries;
    int kept = 0;
    for (int i = 0; i < kHiScoreRows && !stopped; ++i) {
      HiScoreEntry entry{};
      switch (readEntry(text, at, entry)) {
        case ER_SOUND: rows[kept++] = entry; break;
        case ER_UNSOUND: dropped = true; break;
        case ER_STOPPED: stopped = true; break;
      }
    }
    while (kept < kHiScoreRows) rows[kept++] = defaultEntry();
  }
  if (stopped) return HL_PARTIAL;
  return dropped ? HL_UNSOUND_ROWS : HL_COMPLETE;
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
// in, and what the file holds of others' rows.
void mergeTable(int table, const HiScoreTable& onDisk) {
  HiScoreEntry merged[kHiScoreRows];
  bool mergedEntered[kHiScoreRows] = {};
  std::copy(std::begin(onDisk.entries), std::end(onDisk.entries), merged);
  // The rows the file has gained since it was last read, each matched once.
  bool gained[kHiScoreRows];
  std::fill(std::begin(gained), std::end(gained), true);
  const OthersRows& before = lastRead[table];
  for (int k = 0; k < before.count; ++k)
    for (int j = 0; j < kHiScoreRows; ++j)
      if (gained[j] && sameRow(merged[j], before.rows[k])) {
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
    if (!enteredHere[table][i]) continue;
    const HiScoreEntry& row = highScores[table].entries[i];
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
  OthersRows& now = lastRead[table];
  now.count = 0;
  for (int j = 0; j < kHiScoreRows; ++j)
    if (!mergedEntered[j]) now.rows[now.count++] = merged[j];
  for (int k = 0; k < placing; ++k) {
    const int place = firstBeaten(merged, toPlace[k].score);
    if (place >= 0) insertRow(merged, mergedEntered, place, toPlace[k]);
  }
  std::copy(std::begin(merged), std::end(merged), highScores[table].entries);
  std::copy(std::begin(mergedEntered), std::end(mergedEntered), enteredHere[table]);
}

// What the file holds, none of it entered here.
void rememberRead(const HiScoreTable* tables) {
  for (int table = 0; table < kScoreCategories; ++table) {
    std::copy(std::begin(tables[table].entries), std::end(tables[table].entries), lastRead[table].rows);
    lastRead[table].count = kHiScoreRows;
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
  return place;
}

HiScoreLoad loadHighScoresFrom(const char* path) {
  releaseSaves(path);
  fillDefaultHighScores();
  std::string text, reason;
  HiScoreLoad result = HL_MISSING;
  switch (sysReadFile(path, text, reason)) {
    case SF_MISSING: break;
    case SF_UNREADABLE:
      holdBackSaves(kHighScoresSaveName, path, reason);
      result = HL_UNREADABLE;
      break;
    case SF_READ: result = readTables(text, highScores); break;
  }
  rememberRead(highScores);
  return result;
}

namespace {

// What a save of the tables to `path` writes, composed now: the file as it is
// on disk with this session's rows put in, taken as the tables in force.
// False, saying why, when the file must not be written over.
bool composeHighScoreSave(const char* path, std::vector<FileSave>& files) {
  if (const char* heldReason = heldBackReason(path)) return sayHeldBack(kHighScoresSaveName, path, heldReason);
  // The file as it is now: another copy of the game may have saved since.
  std::string onDisk, reason;
  const SysFileRead read = sysReadFile(path, onDisk, reason);
  if (read == SF_UNREADABLE) return sayHeldBack(kHighScoresSaveName, path, reason);
  bool damaged = false;
  if (read == SF_READ) {
    HiScoreTable tables[kScoreCategories];
    damaged = readTables(onDisk, tables) != HL_COMPLETE;
    for (int table = 0; table < kScoreCategories; ++table)
      if (table != kUnsavedCategory) mergeTable(table, tables[table]);
  } else {
    // No file: the tables are written as they stand.
    HiScoreTable tables[kScoreCategories];
    fillDefaultTables(tables);
    rememberRead(tables);
  }
  std::ostringstream text;
  writeTables(text);
  files.clear();
  // A file that could not be read whole stays for its owner to look at: the
  // bytes just read are written aside first (the writer stops at a failure),
  // so that at every moment a score file is there. A second save before the
  // first is on the disk reads the same bytes, and keeps the same copy.
  if (damaged) files.push_back(FileSave{std::string(path) + kDamagedCopySuffix, onDisk, ""});
  files.push_back(FileSave{path, text.str(), ""});
  return true;
}

}  // namespace

bool saveHighScoresTo(const char* path) {
  std::vector<FileSave> files;
  return composeHighScoreSave(path, files) && writeFilesNow(files);
}

void loadHighScores() { loadHighScoresFrom(kHighScoreFileName); }

bool saveHighScores() {
  std::vector<FileSave> files;
  if (!composeHighScoreSave(kHighScoreFileName, files)) return false;
  saveInBackground(kHighScoresSaveName, std::move(files));
  return true;
}
