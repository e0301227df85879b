#include "frontend/high_scores.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/system/sys_file.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "world/game_setup.h"

HiScoreTable highScores[kScoreCategories];
const char* const kHighScoreFileName = "nx2hiscores.dat";

namespace {

constexpr int32_t kDefaultShipClass = 2;
constexpr int32_t kDefaultStage = 1;
// Set when this run's file could not be read whole, so the save keeps it.
bool keepDamagedFile = false;

// Reads the next whitespace-separated decimal integer as a formatted stream
// read would, except that a value outside int32 fails instead of saturating.
bool readNumber(const std::string& text, size_t& at, int32_t& value) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  size_t end = at;
  if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
  const size_t digits = end;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  if (end == digits) return false;
  const std::string token = text.substr(at, end - at);
  errno = 0;
  const long long parsed = std::strtoll(token.c_str(), nullptr, 10);
  if (errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  value = static_cast<int32_t>(parsed);
  at = end;
  return true;
}

bool readEntry(const std::string& text, size_t& at, HiScoreEntry& entry) {
  int32_t* const fields[6] = {&entry.letters[0], &entry.letters[1], &entry.letters[2],
                              &entry.score,      &entry.shipClass,  &entry.stage};
  for (int32_t* field : fields)
    if (!readNumber(text, at, *field)) return false;
  return true;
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
    for (HiScoreEntry& e : highScores[table].entries)
      e = {0, {kDefaultInitials[0], kDefaultInitials[1], kDefaultInitials[2]}, kDefaultShipClass, kDefaultStage};
  }
}

HiScoreLoad loadHighScoresFrom(const char* path) {
  keepDamagedFile = false;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fillDefaultHighScores();
    return HL_MISSING;
  }
  std::ostringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  size_t at = 0;
  for (int table = 0; table < kScoreCategories; ++table) {
    if (table == kUnsavedCategory) continue;
    for (HiScoreEntry& entry : highScores[table].entries) {
      // Fields read before a failure are kept, as a stream read leaves them;
      // the failed one and everything after it keep their old values.
      if (!readEntry(text, at, entry)) {
        keepDamagedFile = true;
        return HL_PARTIAL;
      }
    }
  }
  return HL_COMPLETE;
}

bool saveHighScoresTo(const char* path) {
  std::ostringstream text;
  writeTables(text);
  if (keepDamagedFile) {
    // The file we could not read whole stays for its owner to look at: a
    // copy of it first, so that at every moment a score file is there.
    std::ifstream damaged(path, std::ios::binary);
    if (damaged) {
      damaged.close();
      const std::string kept = std::string(path) + ".damaged";
      if (!sysReplaceFile(kept.c_str(), readFileBytes(path))) return false;
    }
    keepDamagedFile = false;
  }
  return sysReplaceFile(path, text.str());
}

void loadHighScores() { loadHighScoresFrom(kHighScoreFileName); }

bool saveHighScores() {
  if (saveHighScoresTo(kHighScoreFileName)) return true;
  std::fprintf(stderr, "nyxarion2: could not save the high scores to %s: %s\n", kHighScoreFileName,
               std::strerror(errno));
  return false;
}
