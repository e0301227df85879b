#include "frontend/high_scores.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/save_writer.h"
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
// Set when this run's file could not be read whole or held unsound rows, so
// the save keeps it.
bool keepDamagedFile = false;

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

std::string readFileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream whole;
  whole << in.rdbuf();
  return whole.str();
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
  for (int table = 0; table < kScoreCategories; ++table) {
    if (table == kUnsavedCategory) continue;
    for (HiScoreEntry& e : highScores[table].entries) e = defaultEntry();
  }
}

HiScoreLoad loadHighScoresFrom(const char* path) {
  keepDamagedFile = false;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fillDefaultHighScores();
    return HL_MISSING;
  }
  in.close();
  const std::string text = readFileBytes(path);
  size_t at = 0;
  bool stopped = false, dropped = false;
  for (int table = 0; table < kScoreCategories; ++table) {
    if (table == kUnsavedCategory) continue;
    // A table keeps its sound rows in their order; the default rows fill the
    // places of the rows dropped or never read, at its end.
    HiScoreEntry* const rows = highScores[table].entries;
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
  // The file stays for its owner to look at: the next save keeps it aside.
  keepDamagedFile = stopped || dropped;
  if (stopped) return HL_PARTIAL;
  return dropped ? HL_UNSOUND_ROWS : HL_COMPLETE;
}

namespace {

// What a save of the tables to `path` writes, composed now. A partly read
// file of this run is copied aside first, so that at every moment a score
// file is there.
std::vector<FileSave> highScoreSave(const char* path) {
  std::ostringstream text;
  writeTables(text);
  FileSave file{path, text.str(), ""};
  if (keepDamagedFile) file.keepOldAs = std::string(path) + kDamagedCopySuffix;
  keepDamagedFile = false;  // the writer owes the copy until it is made
  return {file};
}

}  // namespace

bool saveHighScoresTo(const char* path) { return writeFilesNow(highScoreSave(path)); }

void loadHighScores() { loadHighScoresFrom(kHighScoreFileName); }

bool saveHighScores() {
  saveInBackground(kHighScoresSaveName, highScoreSave(kHighScoreFileName));
  return true;
}
