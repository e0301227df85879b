/*
 * Checks that the settings text is read into the game's global variables and written back from
 * them, first through string streams and then through real files. A test resets the globals, feeds
 * lines to readSettings, and looks at the globals themselves, at the text writeSettings makes of
 * them, or at the notes the reader returns. The globals outlive a test and even one case of a
 * table, so a reset has to come before each read whose starting values matter. The file tests add
 * saving over an existing file, including the merge of progress with what that file holds.
 */
#include "platform/settings.h"
#include "platform/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "frontend/online_name.h"
#include "platform/frame_clock.h"
#include "platform/input.h"
#include "platform/system/sys_file.h"
#include "platform/window.h"
#include "render/clouds.h"
#include "render/simple_models.h"
#include "render/textures.h"
#include "world/explosions.h"
#include "world/stages.h"
#include "tests/platform/settings_reset.h"

namespace {

// An entry's position here is its line in the file, counted from 0, and the tests index by it.
// Entries 14 to 18 carry no name: player 2's device, the buttons, the keys, the online name and
// the progress.
const std::vector<std::string> kDefaultLines = {
    "Resolution=1024x768", "vSync=Default",  "Fullscreen=Yes",  "TextureDetail=VeryHigh", "AASamples=1",
    "Anisotropy=1",        "FrameRate=60",   "ViewDistance=High", "Clouds=MovingHigh",    "Particles=High",
    "Models=Detailed",     "Sound=5",        "Music=5",         "Gamepad=1",              "0",
    "0 1 2 3 0 1 2 3",     "38 40 37 39 90 88 67 80", "0",      "-1 0 0",                 "EnableS3TC=Yes",
    "useShaders=Yes"};

// The last line gets its CR LF too, so the result can be compared byte for byte with what
// writeSettings puts out.
std::string join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Gives the current globals as lines without their ends, which lets a test compare one entry by
// its index or the whole file at once.
std::vector<std::string> written() {
  std::ostringstream out;
  writeSettings(out, kSettingsTable);
  std::vector<std::string> lines;
  std::string text = out.str();
  size_t start = 0;
  // After the loop, start is just past the last CR LF. For "a\r\nb\r\n" it goes 0, 3, 6, which is
  // the size; an unfinished last line would leave it short of that and fail the check below.
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
  return lines;
}

// Drops the notes the reader returns; a test that checks them calls readSettings itself.
void readText(const std::string& text) {
  std::istringstream in(text);
  readSettings(in, kSettingsTable);
}

// The default file with one line replaced.
std::string withLine(size_t index, const std::string& line) {
  std::vector<std::string> lines = kDefaultLines;
  lines[index] = line;
  return join(lines);
}

// Starts each test from the defaults with one joystick attached. That count decides which device
// numbers are valid and which number the mouse gets.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { resetSettings(1); }
};

TEST_F(SettingsTest, DefaultsAreWrittenExactly) {
  EXPECT_EQ(written(), kDefaultLines);
}

// Puts one changed line at a time into the default file and looks at how that same entry is
// written again. A value that is not accepted comes back as the default, or as no device on the
// Gamepad line.
TEST_F(SettingsTest, AcceptedLinesAndTheirEffects) {
  struct Case {
    size_t line;
    std::string text;
    std::string writtenBack;  // how that line comes out again
  };
  const Case cases[] = {
      {0, "Resolution=640x480", "Resolution=640x480"},
      {0, "Resolution=2560x1600", "Resolution=2560x1600"},
      {0, "Resolution=1024x768 ", "Resolution=1024x768"},  // a trailing blank matches nothing
      {0, "Resolution=1000x700", "Resolution=1024x768"},
      {1, "vSync=Yes", "vSync=Yes"},
      {1, "vSync=No", "vSync=No"},
      {1, "vSync=Sometimes", "vSync=Default"},
      {2, "Fullscreen=No", "Fullscreen=No"},
      {3, "TextureDetail=Low", "TextureDetail=Low"},
      {3, "TextureDetail=High", "TextureDetail=High"},
      {4, "AASamples=0", "AASamples=1"},
      {4, "AASamples=16", "AASamples=16"},
      {4, "AASamples=3", "AASamples=1"},
      {5, "Anisotropy=8", "Anisotropy=8"},
      {5, "Anisotropy=0", "Anisotropy=1"},
      {6, "FrameRate=30", "FrameRate=30"},
      {6, "FrameRate=unlocked", "FrameRate=unlocked"},
      {7, "ViewDistance=Low", "ViewDistance=Low"},
      {7, "ViewDistance=VeryHigh", "ViewDistance=VeryHigh"},
      {8, "Clouds=Off", "Clouds=Off"},
      {8, "Clouds=Static", "Clouds=Static"},
      {9, "Particles=Off", "Particles=Off"},
      {9, "Particles=Low", "Particles=Low"},
      {9, "Particles=VeryHigh", "Particles=VeryHigh"},
      {10, "Models=Simple", "Models=Simple"},
      {11, "Sound=Off", "Sound=Off"},
      {11, "Sound=10", "Sound=10"},
      {11, "Sound=11", "Sound=5"},
      {12, "Music=1", "Music=1"},
      {13, "Gamepad=0", "Gamepad=0"},
      {13, "Gamepad=3", "Gamepad=0"},  // only one joystick attached
      {13, "Gamepad=mouse", "Gamepad=mouse"},
      {13, "Joystick", "Gamepad=0"},
      {16, "38 40 37 39 32 17 16 13", "38 40 37 39 32 17 16 13"},
      {16, "38 40 37 39 0 256 -5 80", "38 40 37 39 90 88 67 80"},  // out of range keeps the default
      {17, "3 1 27 63", "3 1 27 63"},
      {18, "2 3 1", "2 3 1"},
      {18, "7 0 -2", "-1 0 0"},
      {19, "EnableS3TC=No", "EnableS3TC=No"},
      {20, "useShaders=No", "useShaders=No"},
  };
  for (const Case& c : cases) {
    // A rejected number row keeps the values it had. Without this reset the key row "38 40 37 39 0
    // 256 -5 80" would come back with the 32 17 16 13 of the case before it, not with the
    // defaults.
    resetSettings(1);
    readText(withLine(c.line, c.text));
    const std::vector<std::string> lines = written();
    // Stops the test before the index below could run past a list that came out short.
    ASSERT_EQ(lines.size(), kDefaultLines.size());
    EXPECT_EQ(lines[c.line], c.writtenBack) << "line " << c.line + 1 << " read as \"" << c.text << "\"";
  }
}

// Checks the variables directly, since a reader and a writer that were wrong in the same way would
// still agree on the text.
TEST_F(SettingsTest, ValuesReachTheirGlobals) {
  readText(join({"Resolution=1280x1024", "vSync=No", "Fullscreen=No", "TextureDetail=Medium", "AASamples=4",
                 "Anisotropy=16", "FrameRate=unlocked", "ViewDistance=Medium", "Clouds=MovingLow",
                 "Particles=Low", "Models=Simple", "Sound=Off", "Music=10", "Gamepad=1", "mouse",
                 "4 5 6 7 8 9 10 31", "87 83 65 68 32 17 16 13", "2 1 63", "1 2 3", "EnableS3TC=No",
                 "useShaders=No"}));
  EXPECT_EQ(resolutionIndex, 5);
  EXPECT_EQ(windowWidth, 1280);
  EXPECT_EQ(windowHeight, 1024);
  EXPECT_EQ(vSyncMode, 0);
  EXPECT_EQ(fullscreen, 0);
  // windowed is the opposite of fullscreen, and the one line "Fullscreen=No" has to set both.
  EXPECT_EQ(windowed, 1);
  EXPECT_EQ(textureDetail, 2);
  EXPECT_EQ(aaSamples, 4);
  EXPECT_EQ(anisotropy, 16);
  EXPECT_EQ(frameRate, FR_UNLOCKED);
  EXPECT_EQ(viewDistance, 3);
  EXPECT_EQ(clouds, 1);
  EXPECT_EQ(particles, 0.5f);
  EXPECT_EQ(models, 0);
  EXPECT_EQ(soundVolume.load(), 0);
  EXPECT_EQ(musicVolume.load(), 10);
  // The file counts joysticks from 1 and the variable from 0, so "Gamepad=1" gives device 0. A 0
  // in the file means no device, held as -1.
  EXPECT_EQ(playerControls[0].device, 0);
  EXPECT_EQ(playerControls[1].device, 1);  // the mouse is numbered joystickCount
  // The first and the last number of the button row are checked, 4 and 31: the row begins with
  // player 1 and ends with player 2.
  EXPECT_EQ(playerControls[0].fire1Button, 4);
  EXPECT_EQ(playerControls[1].pauseButton, 31);
  EXPECT_EQ(keyBindings[0], 87);
  EXPECT_EQ(keyBindings[7], 13);
  // The name row "2 1 63" holds the count first and then that many letter codes, here 1 and 63.
  EXPECT_EQ(onlineNameLength, 2);
  EXPECT_EQ(onlineName[0], 1);
  EXPECT_EQ(onlineName[1], 63);
  EXPECT_EQ(unlockProgress[2], 3);
  EXPECT_EQ(enableS3TC, 0);
  EXPECT_EQ(shadersEnabled, 0);
}

// Only one player can have the mouse. When both lines ask for it, player 1 is left with no device
// (-1) and player 2 gets number 1, which is joystickCount.
TEST_F(SettingsTest, BothPlayersOnTheMouseLeavesItToPlayerTwo) {
  std::vector<std::string> lines = kDefaultLines;
  lines[13] = "Gamepad=mouse";
  lines[14] = "mouse";
  readText(join(lines));
  EXPECT_EQ(playerControls[0].device, -1);
  EXPECT_EQ(playerControls[1].device, 1);
}

// The row's count is 14 and fits its letters, so the row is valid but too long. The first 12
// letters are kept, and the count is written back as 12.
TEST_F(SettingsTest, NameLongerThanTwelveLettersKeepsTwelve) {
  readText(withLine(17, "14 1 2 3 4 5 6 7 8 9 10 11 12 13 14"));
  EXPECT_EQ(onlineNameLength, 12);
  EXPECT_EQ(onlineName[11], 12);
  // The progress line after the name is still read in place.
  EXPECT_EQ(written()[18], "-1 0 0");
  EXPECT_EQ(written()[17], "12 1 2 3 4 5 6 7 8 9 10 11 12");
}

TEST_F(SettingsTest, ShortFileKeepsTheRestAndFallsBackOnDeviceLines) {
  // Moved off its default first, so that the -1 expected below can only come from the read.
  vSyncMode = 1;
  readText("Resolution=800x600\r\n");
  EXPECT_EQ(resolutionIndex, 1);
  EXPECT_EQ(vSyncMode, -1);  // a line that failed to read counts as unmatched
  // The reset had put player 1 on device 0. A missing device line therefore does not keep the old
  // value, it leaves the player with no device.
  EXPECT_EQ(playerControls[0].device, -1);
  EXPECT_EQ(playerControls[1].device, -1);
  EXPECT_EQ(fullscreen, 1);
  EXPECT_EQ(keyBindings[4], 'Z');
  EXPECT_EQ(shadersEnabled, 1);
}

// A file with every entry away from its default, as the game writes it.
const std::vector<std::string> kEditedLines = {
    "Resolution=1280x1024", "vSync=No", "Fullscreen=No", "TextureDetail=Medium", "AASamples=4", "Anisotropy=16",
    "FrameRate=unlocked", "ViewDistance=Medium", "Clouds=MovingLow", "Particles=Low", "Models=Simple",
    "Sound=Off", "Music=10", "Gamepad=mouse", "1", "4 5 6 7 8 9 10 31", "87 83 65 68 32 17 16 13", "2 1 63",
    "1 2 3", "EnableS3TC=No", "useShaders=No"};

// Takes the list by value, so kEditedLines stays as it is and calls can be nested. In a nested
// call the outer index counts the line already added: with a comment put in at 16, index 18 lies
// between the keys and the name.
std::vector<std::string> inserted(std::vector<std::string> lines, size_t at, const std::string& line) {
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
  return lines;
}
std::vector<std::string> replaced(std::vector<std::string> lines, size_t at, const std::string& line) {
  lines[at] = line;
  return lines;
}
// Lines after the removed one move up by one, as in a file from which a player deleted a line.
std::vector<std::string> removed(std::vector<std::string> lines, size_t at) {
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
  return lines;
}

// A damaged or hand-edited line costs its own entry alone, and the reader says so once.
TEST_F(SettingsTest, DamagedLinesTouchOnlyTheirOwnEntry) {
  // The largest size_t, which is no index into the list; it marks the cases where every entry must
  // come back as edited.
  constexpr size_t kNone = static_cast<size_t>(-1);
  struct Case {
    const char* what;
    std::vector<std::string> file;
    size_t entry;         // the one entry that does not come back as edited, or kNone
    std::string comesBack;  // how that entry is written again
    size_t notes;
  };
  // Swaps the resolution with the shaders and the texture detail with the sound. Only named lines
  // trade places; the unnamed ones stay in their order.
  std::vector<std::string> shuffled = kEditedLines;
  std::swap(shuffled[0], shuffled[20]);
  std::swap(shuffled[3], shuffled[11]);
  // Comments, blank lines and a changed order of named lines cost no note. Of a line given twice
  // the first one counts: "Sound=Off" stands and the later "Sound=2" only earns a note. The
  // garbled device line is the one case with two notes.
  const Case cases[] = {
      {"a comment at the top", inserted(kEditedLines, 0, "# my settings"), kNone, "", 0},
      {"comments and a blank line among the numbers",
       inserted(inserted(kEditedLines, 16, "; keys below"), 18, "   "), kNone, "", 0},
      {"named lines in another order", shuffled, kNone, "", 0},
      {"an unknown line at the top", inserted(kEditedLines, 0, "Brightness=7"), kNone, "", 1},
      {"an unknown line among the numbers", inserted(kEditedLines, 17, "Brightness=7"), kNone, "", 1},
      {"a note without a comment sign at the top", inserted(kEditedLines, 0, "my own settings"), kNone, "", 1},
      {"a key line with seven numbers", replaced(kEditedLines, 16, "87 83 65 68 32 17 16"), 16,
       "38 40 37 39 90 88 67 80", 1},
      {"a key line with nine numbers", replaced(kEditedLines, 16, "87 83 65 68 32 17 16 13 12"), 16,
       "38 40 37 39 90 88 67 80", 1},
      {"a number too large for 32 bits", replaced(kEditedLines, 16, "87 83 65 999999999999 32 17 16 13"), 16,
       "38 40 37 39 90 88 67 80", 1},
      {"numbers out of range, one far out", replaced(kEditedLines, 16, "0 256 -1 999999999999 32 17 16 13"), 16,
       "38 40 37 39 90 88 67 80", 1},
      {"a word among the buttons", replaced(kEditedLines, 15, "4 5 x 7 8 9 10 31"), 15, "0 1 2 3 0 1 2 3", 1},
      {"a name whose count does not fit its letters", replaced(kEditedLines, 17, "3 1 63"), 17, "0", 1},
      // A name row the game never writes: its first 12 letters are kept, and said.
      {"a name of 13 letters", replaced(kEditedLines, 17, "13 1 2 3 4 5 6 7 8 9 10 11 12 13"), 17,
       "12 1 2 3 4 5 6 7 8 9 10 11 12", 1},
      {"two progress values", replaced(kEditedLines, 18, "1 2"), 18, "-1 0 0", 1},
      {"Sound=0", replaced(kEditedLines, 11, "Sound=0"), 11, "Sound=5", 1},
      {"Music=0", replaced(kEditedLines, 12, "Music=0"), 12, "Music=5", 1},
      {"a line left out", removed(kEditedLines, 10), 10, "Models=Detailed", 1},
      {"a line given twice", inserted(kEditedLines, 12, "Sound=2"), kNone, "", 1},
      {"a garbled device line", replaced(kEditedLines, 13, "Joystick"), 13, "Gamepad=0", 2},
  };
  for (const Case& c : cases) {
    // Puts the defaults under the edited file, so an entry whose line is refused shows its default
    // and stands out among the edited ones.
    resetSettings(1);
    std::istringstream in(join(c.file));
    const std::vector<std::string> notes = readSettings(in, kSettingsTable);
    std::vector<std::string> expected = kEditedLines;
    if (c.entry != kNone) expected[c.entry] = c.comesBack;
    EXPECT_EQ(written(), expected) << c.what;
    EXPECT_EQ(notes.size(), c.notes) << c.what << (notes.empty() ? "" : ": " + notes[0]);
  }
}

// The five lines without a name are told apart by what they hold, so a line
// of the player's among them is passed over and shifts none of them.
TEST_F(SettingsTest, AStrayLineAmongTheUnnamedLinesCostsOnlyItself) {
  // None of these is a line the game writes for any entry.
  const char* const strays[] = {"mine", "my own note", "Brightness=7", "12 x", "99", "-5 7 1000", "4 5 6"};
  // Before player 2's device line, after it, after each of the four number rows.
  for (size_t at = 14; at <= 19; ++at) {
    // Each stray fails every unnamed entry's rule. "4 5 6", for instance, is no name, as a count
    // of 4 does not fit two letters, and no progress row, as progress goes no higher than 3.
    for (const char* const stray : strays) {
      resetSettings(1);
      std::istringstream in(join(inserted(kEditedLines, at, stray)));
      const std::vector<std::string> notes = readSettings(in, kSettingsTable);
      EXPECT_EQ(written(), kEditedLines) << "\"" << stray << "\" as line " << at + 1;
      ASSERT_EQ(notes.size(), 1u) << "\"" << stray << "\" as line " << at + 1;
      EXPECT_EQ(notes[0], "line " + std::to_string(at + 1) + " \"" + stray + "\" is not a line of the settings; it is not read");
    }
  }
  // A note below player 2's device line, with the rows after it as a player has them.
  std::vector<std::string> file = replaced(kEditedLines, 18, "2 1 0");
  // In this file the progress row "2 1 0" would also pass as a name of two letters, 1 and 0. The
  // reader still has to give it to the progress, with the stray further up passed over.
  resetSettings(1);
  std::istringstream in(join(inserted(file, 15, "mine")));
  readSettings(in, kSettingsTable);
  EXPECT_EQ(written(), file);
}

// A number row that is not wholly valid is not read at all: every value it
// holds keeps what it had before.
TEST_F(SettingsTest, AnInvalidNumberRowChangesNothing) {
  struct Case {
    size_t line;
    const char* text;
  };
  const Case cases[] = {
      {15, "9 9 9 9 9 9 9 32"},                   // a button beyond the last
      {15, "9 9 9 9 9 9 9"},                      // a button short
      {16, "38 40 37 999999999999 90 88 67 80"},  // beyond 32 bits
      {16, "0 40 37 39 90 88 67 80"},             // a key code no key makes
      {16, "38 40 37 39 90 88 67 80 80"},         // a key too many
      {17, "2 5 64"},                             // a letter code beyond the last
      {17, "3 5 6"},                              // a count its letters do not fill
      {18, "0 0 4"},                              // progress beyond its top
      {18, "0 -2 0"},
  };
  // Reads the edited file first and then a default file with one bad row. The other entries go
  // back to their defaults while the bad row's entry stays as edited, which tells "kept" apart
  // from "set to the default".
  for (const Case& c : cases) {
    resetSettings(1);
    readText(join(kEditedLines));
    std::istringstream in(withLine(c.line, c.text));
    const std::vector<std::string> notes = readSettings(in, kSettingsTable);
    std::vector<std::string> expected = kDefaultLines;
    expected[c.line] = kEditedLines[c.line];
    EXPECT_EQ(written(), expected) << "line " << c.line + 1 << " \"" << c.text << "\"";
    ASSERT_EQ(notes.size(), 1u) << c.text;
    // The value quoted as in force is the edited one, because that is what the variables still
    // hold after the row was refused.
    EXPECT_EQ(notes[0], "line " + std::to_string(c.line + 1) + " \"" + c.text + "\" is not valid; \"" +
                            kEditedLines[c.line] + "\" is in force");
  }
}

// What the game wrote is read without a note and written again byte for byte,
// whatever its five unnamed lines hold, even where one of them could pass for
// another's.
TEST_F(SettingsTest, FilesTheGameWroteReadTheSame) {
  struct Case {
    uint16_t joysticks;
    std::vector<std::string> unnamed;  // player 2's device, buttons, keys, name, progress
  };
  // Many of these rows fit more than one entry. "1 2 3 4 5 6 7 8" is valid as buttons and as keys,
  // "7 1 2 3 4 5 6 7" is a name of seven letters as well as eight buttons or keys, and "2 1 0" is
  // a name or a progress row.
  const Case cases[] = {
      {1, {"0", "0 1 2 3 0 1 2 3", "38 40 37 39 90 88 67 80", "0", "-1 0 0"}},
      {1, {"mouse", "1 2 3 4 5 6 7 8", "1 2 3 4 5 6 7 8", "7 1 2 3 4 5 6 7", "2 1 0"}},
      {2, {"2", "31 31 31 31 0 0 0 0", "255 1 255 1 255 1 255 1", "2 1 0", "3 3 3"}},
      {1, {"0", "0 0 0 0 0 0 0 0", "1 1 1 1 1 1 1 1", "3 0 0 0", "0 0 0"}},
      {2, {"2", "0 1 2 3 0 1 2 3", "38 40 37 39 90 88 67 80", "12 1 2 3 4 5 6 7 8 9 10 11 63", "-1 -1 -1"}},
      {8, {"8", "3 2 1 0 3 2 1 0", "87 83 65 68 32 17 16 13", "1 0", "2 1 0"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = kDefaultLines;
    for (size_t i = 0; i < c.unnamed.size(); ++i) lines[14 + i] = c.unnamed[i];
    // The joystick count has to be set before the read, as a device number above it is refused:
    // "8" is valid only with eight attached.
    resetSettings(c.joysticks);
    std::istringstream in(join(lines));
    const std::vector<std::string> notes = readSettings(in, kSettingsTable);
    EXPECT_TRUE(notes.empty()) << c.unnamed[3] << (notes.empty() ? "" : ": " + notes[0]);
    std::ostringstream out;
    writeSettings(out, kSettingsTable);
    // Compares the raw text, not the split lines, so the line ends count too.
    EXPECT_EQ(out.str(), join(lines));
  }
}

// Only the reader takes a bare LF.
TEST_F(SettingsTest, FileWithBareLineFeedsReadsTheSame) {
  std::string text;
  for (const std::string& line : kEditedLines) text += line + "\n";
  std::istringstream in(text);
  EXPECT_TRUE(readSettings(in, kSettingsTable).empty());
  EXPECT_EQ(written(), kEditedLines);
}

// Puts the whole edited file first, then comment lines up to 200 KiB, then one more setting that
// must not be reached.
TEST_F(SettingsTest, AHugeFileIsReadOnlyAsFarAsTheLimit) {
  std::string text = join(kEditedLines);
  while (text.size() < 200 * 1024) text += "# padding padding padding padding padding padding padding\r\n";
  // The padding costs no notes, being comments. A second Sound line that was reached would give
  // one note as well, so the count alone proves nothing and the text of the note is checked below.
  std::istringstream in(text + "Sound=3\r\n");
  const std::vector<std::string> notes = readSettings(in, kSettingsTable);
  EXPECT_EQ(written(), kEditedLines);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("the rest is not read"), std::string::npos) << notes[0];
}

TEST_F(SettingsTest, NotesNameTheLineAndTheValueInForce) {
  std::istringstream in(join(replaced(inserted(kDefaultLines, 0, "# mine"), 12, "Sound=0")));
  const std::vector<std::string> notes = readSettings(in, kSettingsTable);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "line 13 \"Sound=0\" is not valid; \"Sound=5\" is in force");
}

TEST_F(SettingsTest, BinaryGarbageLeavesDefaults) {
  std::string garbage;
  // 131 is odd, so each run of 256 steps goes through all 256 byte values once, CR, LF and zero
  // among them. The bytes are the same on every run of the test.
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
  readText(garbage);
  std::vector<std::string> lines = written();
  // These three entries are taken out of the comparison by copying the defaults over them. A
  // device line that cannot be read leaves no device, which is not player 1's default; vSync is
  // checked on its own with a fresh written().
  lines[1] = kDefaultLines[1];
  lines[13] = kDefaultLines[13];
  lines[14] = kDefaultLines[14];
  EXPECT_EQ(written()[1], "vSync=Default");
  EXPECT_EQ(lines, kDefaultLines);
}

// Adds a folder of its own for each test, for the functions that take a path.
class SettingsFileTest : public SettingsTest {
 protected:
  void SetUp() override {
    // The override replaces the base's SetUp, so the reset has to be called here or these tests
    // would start from the values of the one before.
    SettingsTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("nx2-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that ended before its TearDown may have left; an old settings file would
    // otherwise feed its progress into a save.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    path = (dir / "nx2config.cfg").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
  std::string path;
};

TEST_F(SettingsFileTest, WriteThenReadGivesTheSameValues) {
  readText(join({"Resolution=1920x1080", "vSync=Yes", "Fullscreen=No", "TextureDetail=Low", "AASamples=8",
                 "Anisotropy=2", "FrameRate=30", "ViewDistance=Low", "Clouds=Off", "Particles=Medium",
                 "Models=Simple", "Sound=3", "Music=Off", "Gamepad=mouse", "1", "1 2 3 4 5 6 7 8",
                 "1 2 3 4 5 6 7 8", "3 5 6 7", "0 1 2", "EnableS3TC=No", "useShaders=No"}));
  const std::vector<std::string> before = written();
  ASSERT_TRUE(saveSettingsTo(path.c_str(), kSettingsTable));
  // Without this reset the load could do nothing and the comparison would still hold. The joystick
  // count stays at 1, so the saved devices are still valid.
  resetSettings(1);
  ASSERT_TRUE(loadSettingsFrom(path.c_str(), kSettingsTable));
  EXPECT_EQ(written(), before);
}

TEST_F(SettingsFileTest, FailedSaveKeepsTheOldFileWhole) {
  ASSERT_TRUE(saveSettingsTo(path.c_str(), kSettingsTable));
  std::ifstream original(path, std::ios::binary);
  // The extra parentheses around the first iterator make this a variable; without them C++ would
  // read the line as a function declaration.
  const std::string before((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
  // The temporary cannot be made: a folder stands in its way.
  std::filesystem::create_directory(sysReplacementName(path.c_str()));
  // Makes the settings differ from the file, so a save that did go through would change the bytes
  // compared below.
  soundVolume = 9;
  EXPECT_FALSE(saveSettingsTo(path.c_str(), kSettingsTable));
  std::ifstream after(path, std::ios::binary);
  const std::string now((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>());
  EXPECT_EQ(now, before);
}

// The progress only rises: another copy of the game in the folder may have
// saved a higher one since this copy read the file. A save keeps, per mode,
// the higher of the file's row (read whole) and the copy's, and the copy
// takes it; every other line is the copy's.
TEST_F(SettingsFileTest, ASaveKeepsTheHigherProgressOfTheFileAndTheCopy) {
  constexpr size_t kProgressLine = 18;
  struct Case {
    const char* name;
    const char* fileRow;  // null: the file has no progress line
    int32_t copy[3];
    int32_t expected[3];
  };
  // The row from the file counts only if all of it is valid: "3 3 9" adds nothing, although its
  // two 3s are higher than the copy's -1 and 1. In the mixed case the higher of each pair gives 0,
  // 3 and 2.
  const Case cases[] = {
      {"the file's higher", "2 3 1", {-1, 0, 0}, {2, 3, 1}},
      {"the file's lower", "-1 0 0", {0, 2, 3}, {0, 2, 3}},
      {"mixed per mode", "0 3 0", {-1, 1, 2}, {0, 3, 2}},
      {"a value out of range", "3 3 9", {-1, 1, 2}, {-1, 1, 2}},
      {"one value short", "3 3", {-1, 1, 2}, {-1, 1, 2}},
      {"a word in the row", "3 x 3", {-1, 1, 2}, {-1, 1, 2}},
      {"no progress line", nullptr, {-1, 1, 2}, {-1, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The other copy's file: its own settings, and its progress row.
    std::vector<std::string> fileLines = kDefaultLines;
    // Sound, fullscreen and name differ from this copy's, so if a save took more than the progress
    // from the file, it would show.
    fileLines[11] = "Sound=9";
    fileLines[2] = "Fullscreen=No";
    fileLines[17] = "2 4 5";
    if (c.fileRow) fileLines[kProgressLine] = c.fileRow;
    else fileLines.erase(fileLines.begin() + kProgressLine);
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the save reads it.
    std::ofstream(path, std::ios::binary) << join(fileLines);

    resetSettings(1);
    soundVolume = 3;
    std::copy(std::begin(c.copy), std::end(c.copy), unlockProgress);
    // Taken before the save, because the save may raise unlockProgress; only the progress row is
    // then replaced by the merged one.
    std::vector<std::string> expected = written();
    expected[kProgressLine] = std::to_string(c.expected[0]) + " " + std::to_string(c.expected[1]) + " " +
                              std::to_string(c.expected[2]);
    ASSERT_TRUE(saveSettingsTo(path.c_str(), kSettingsTable));
    std::ifstream saved(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>()),
              join(expected));
    // The save also changes the running copy: its variables must hold the merged row, not just the
    // file.
    EXPECT_EQ(std::vector<int32_t>(unlockProgress, unlockProgress + 3),
              std::vector<int32_t>(c.expected, c.expected + 3));
  }
  // Without a file the copy's progress is written.
  std::filesystem::remove(path);
  resetSettings(1);
  // With the last case's file removed there is nothing to merge, so the row is written as the copy
  // has it, "-1 2 0".
  unlockProgress[1] = 2;
  const std::vector<std::string> expected = written();
  ASSERT_TRUE(saveSettingsTo(path.c_str(), kSettingsTable));
  std::ifstream saved(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>()), join(expected));
}

// The folder exists and only the file is absent; the load reports that by returning false.
TEST_F(SettingsFileTest, MissingFileIsNotRead) {
  EXPECT_FALSE(loadSettingsFrom((dir / "none.cfg").string().c_str(), kSettingsTable));
}

}  // namespace
