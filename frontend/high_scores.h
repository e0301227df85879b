// The local high-score tables and their file.
#pragma once
#include <cstdint>

// Hands a save of the tables to nx2hiscores.dat to the save writer, which
// merges them with the file as saveHighScoresTo does, on its own thread; the
// merged tables come back through takeSavedMerges, which puts in the rows
// entered since the save was asked for; it takes them only once no row
// placed since the last save may still be typed into. A write that fails
// says so on standard error and in takeFailedSaves. True when the save was
// handed over; false, with the reason on standard error, when it was held
// back.
bool saveHighScores();

// The score category (0..39) of the game setup: players, mode, variant,
// difficulty and the turbo flag.
void updateScoreCategory();

// One line of a table.
struct HiScoreEntry {
  int32_t score;
  int32_t letters[3];  // letter codes of the initials
  int32_t shipClass;   // player 1's ship class, 0..6
  int32_t stage;       // wave or area reached
};

constexpr int kHiScoreRows = 10;
constexpr int kScoreCategories = 40;
// Mission has no Turbo: this table is neither read nor written.
constexpr int kUnsavedCategory = 15;

// Best first: entry 0 is rank 1.
struct HiScoreTable {
  HiScoreEntry entries[kHiScoreRows];
};

extern HiScoreTable highScores[kScoreCategories];
extern const char* const kHighScoreFileName;  // "nx2hiscores.dat"
// A save of the tables, as standard error names it (see saveInBackground).
extern const char* const kHighScoresSaveName;  // "the high scores"
// Added to the file's name for the copy of a damaged file kept aside.
extern const char* const kDamagedCopySuffix;  // ".damaged"

// A category from outside the game setup (the network) may be anything.
inline bool isScoreCategory(int32_t category) { return category >= 0 && category < kScoreCategories; }

// Letter codes: 1..26 A-Z, 27..36 0-9, 37 underscore, 38..63 a-z, 0 no letter.
constexpr int32_t kLetterCodeCount = 63;
constexpr int32_t kUnderscoreCode = 37;
constexpr int32_t kDefaultInitials[3] = {14, 24, 29};  // N X 2

// The letter code of a typed character, given as its code minus 32 (" " to "z").
int32_t charToLetterCode(int32_t charMinus32);
// The character of a letter code, given as the code minus 1 (codes 1..63).
char letterCodeToChar(int32_t codeMinus1);
// The character shown for any code: outside 1..63 the digit "0".
char letterCodeDisplayChar(int32_t code);
// Prints one letter code with normalFont at screen fractions, in the current colour.
void drawNameLetter(int32_t code, float xFraction, float yFraction);

// The outcome of reading a high-score file. A file read in part, holding
// rows with values the game never writes or going on past its last table is
// damaged: named on standard error, and kept aside by the next save.
enum HiScoreLoad {
  HL_MISSING,       // no file: the defaults
  HL_COMPLETE,      // every number read, every row sound
  HL_PARTIAL,       // reading stopped early; the rows not read are the defaults
  HL_UNSOUND_ROWS,  // read whole; rows with values out of range gave way to the defaults
  HL_LEFT_OVER,     // every row read and sound, but the file goes on past its last table
  HL_UNREADABLE,    // there, but it could not be read: the defaults, and no save writes over it
};
// Fills the tables from a file as loadHighScores does, and says how it went
// (an unreadable file also on standard error). Forgets the rows entered
// before.
HiScoreLoad loadHighScoresFrom(const char* path);
// Reads `path` as it is now, puts the rows entered in this session into the
// tables it holds whole (another copy of the game in the folder may have
// saved since) and takes the result as the tables; a table it does not hold
// whole (damaged since) keeps the rows in play. Then writes them through a
// temporary file, flushed to the disk and renamed over `path`; no other copy
// of the game saves the file between the read and the rename (a lock on its
// folder, which a file system without such locks, or a copy that keeps it
// for seconds, lets this save go ahead without, saying so once). With the
// lock or without it, the new file goes in only while the one read is still
// there: one saved meanwhile by another copy is read and merged again, a few
// times at most (then the save fails, saying so). All of it on the calling
// thread. A damaged file is first copied (its first 64 KiB) to `path` +
// ".damaged"; `path` itself is there, old or new, at every moment. False,
// with errno, when it failed. A file that cannot be read at all (now, or at
// the load) is held back: not written over, false, with the reason on
// standard error. With no file, the tables are written as they stand.
bool saveHighScoresTo(const char* path);
void loadHighScores();
// Every table at a fresh install's rows, none of them entered here.
void fillDefaultHighScores();
// Places a row entered in this session in a table, above the first row its
// score beats (strictly): the rows below move down and the last one is lost.
// Its letters are those of the row it took the place of until typed. The
// place, or -1 when it beats none or there is no such table. A save may move
// the rows (another copy's rows go in between).
int placeEnteredRow(int32_t category, float score, int32_t shipClass, int32_t stage);
