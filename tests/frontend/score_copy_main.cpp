// One copy of the game as far as its high scores go, for the two-copies
// test: in the folder it is given it loads the tables, says so (NAME.loaded),
// waits to be told to go on (NAME.go), places a row of SCORE with the
// initials LETTER LETTER LETTER in table 0, and saves twice as the game does
// through its save writer: at the end of the initials entry, and at the exit.
// Usage: nx2_score_copy FOLDER NAME SCORE LETTER [LOCK_WAIT_MS], the last
// waiting that long for another copy's lock in place of the game's 10 s.
// Exits 0 when both saves were written.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "frontend/high_scores.h"
#include "platform/save_writer.h"

int main(int argc, char** argv) {
  if ((argc != 5 && argc != 6) || ::chdir(argv[1]) != 0) return 2;
  const std::string name = argv[2];
  if (argc == 6) setMergedSaveLockWait(std::stoi(argv[5]));
  startSaveWriter();
  if (loadHighScoresFrom(kHighScoreFileName) != HL_COMPLETE) return 3;
  std::ofstream(name + ".loaded").put('\n');
  while (!std::filesystem::exists(name + ".go")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const int place = placeEnteredRow(0, std::stof(argv[3]), 1, 2);
  if (place < 0) return 4;
  const int32_t letter = std::stoi(argv[4]);
  for (int32_t& code : highScores[0].entries[place].letters) code = letter;
  saveHighScores();
  saveHighScores();
  stopSaveWriter();
  return takeFailedSaves().empty() ? 0 : 5;
}
