// The player's files are on the disk from the moment they change: read back
// here without any shutdown. A save that fails says so on screen.
#include "frontend/saves.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "frontend/controls_screen.h"
#include "frontend/front_end_state.h"
#include "frontend/high_score_screen.h"
#include "frontend/online_name.h"
#include "frontend/settings_screen.h"
#include "platform/save_hand_back.h"
#include "platform/save_writer.h"
#include "platform/settings.h"
#include "platform/settings_file.h"
#include "platform/system/sys_file.h"
#include "render/simple_models.h"
#include "tests/frontend/score_fixture.h"
#include "tests/frontend/screen_fixture.h"
#include "tests/platform/settings_reset.h"
#include "tests/platform/system/pipe_wait_breaker.h"
#include "world/messages.h"
#include "world/stages.h"

namespace {

// The screens' clean slate, in a folder of the test's own (the game writes
// its files by relative names).
class SaveMoments : public ScreenTest {
 protected:
  void SetUp() override {
    resetSettings(0);
    ScreenTest::SetUp();
    previous = std::filesystem::current_path();
    dir = std::filesystem::temp_directory_path() /
          ("nx2-saves-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    clearObjList(messageMng.messages, messageMng.messages);
    soundVolumePtr = &soundVolume;
    musicVolumePtr = &musicVolume;
  }
  void TearDown() override {
    stopSaveWriter();
    clearObjList(messageMng.messages, messageMng.messages);
    unlockProgress[0] = -1;
    unlockProgress[1] = unlockProgress[2] = 0;
    unlockNotice = 0;
    progressRaisedHook = nullptr;
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
  }
  // The settings file as written now, read back into fresh defaults.
  static void readBackSettings() {
    resetSettings(0);
    ASSERT_TRUE(loadSettingsFrom(kSettingsFileName, kSettingsTable));
  }
  static std::string newestMessage() {
    return messageMng.messages ? static_cast<MessageObj*>(messageMng.messages)->text : "";
  }
  // The files cannot be replaced: a folder with something in it holds each name.
  static void blockFile(const char* name) {
    std::filesystem::create_directories(std::filesystem::path(name) / "in-the-way");
  }
  std::filesystem::path previous, dir;
};

TEST_F(SaveMoments, LeavingASettingsScreenSavesTheSettings) {
  struct Case {
    const char* name;
    std::function<void()> leave;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"settings screen, Back",
       [] {
         gameState = GS_CONFIG;
         stepConfigScreen();
         makeActive();
         menuCursor = CR_SOUND_VOLUME;
         stepConfigRow(CR_SOUND_VOLUME, +1);  // 5 -> 6
         press(VK_ESCAPE);
         stepConfigScreen();
       },
       [] { EXPECT_EQ(soundVolume, 6); }},
      {"settings screen, Setup Controls",
       [] {
         gameState = GS_CONFIG;
         stepConfigScreen();
         makeActive();
         stepConfigRow(CR_MODELS, +1);  // Detailed -> Simple
         menuCursor = CR_SETUP_CONTROLS;
         press(VK_RETURN);
         stepConfigScreen();
       },
       [] { EXPECT_EQ(models, 0); }},
      {"controls screen, Back",
       [] {
         gameState = GS_SETUP_CONTROLS;
         makeActive();
         stepPlayerDevice(1, +1);  // player 2: Disabled -> Mouse
         keyBindings[KA_FIRE1] = 'Q';
         menuCursor = CTR_BACK;
         press(VK_RETURN);
         stepControlsScreen();
       },
       [] {
         EXPECT_EQ(playerControls[1].device, joystickCount);
         EXPECT_EQ(keyBindings[KA_FIRE1], 'Q');
       }},
      {"online-name screen, Done",
       [] {
         gameState = GS_ONLINE_NAME;
         nextGameState = GS_GAME_OVER;
         makeActive();
         selectOnlineNameCell(14);  // N
         selectOnlineNameCell(25);  // Y
         menuCursor = kNameCellDone;
         press(VK_RETURN);
         stepOnlineNameScreen();
       },
       [] {
         ASSERT_EQ(onlineNameLength, 2);
         EXPECT_EQ(onlineName[0], 14);
         EXPECT_EQ(onlineName[1], 25);
       }},
      {"online-name screen, Back",
       [] {
         gameState = GS_ONLINE_NAME;
         nextGameState = GS_HIGH_SCORES;
         makeActive();
         setOnlineNameFromText("Ace");
         press(VK_ESCAPE);
         stepOnlineNameScreen();
       },
       [] {
         ASSERT_EQ(onlineNameLength, 3);
         EXPECT_EQ(onlineName[2], 42);  // e
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(kSettingsFileName);
    resetSettings(0);
    c.leave();
    EXPECT_EQ(screenPhase, SP_FADE_OUT);
    ASSERT_TRUE(std::filesystem::exists(kSettingsFileName));
    readBackSettings();
    c.check();
    EXPECT_EQ(messageCount(), 0);
  }
}

TEST_F(SaveMoments, TheEndOfTheInitialsEntrySavesTheNewRow) {
  fillDefaultHighScores();
  scoreCategory = 0;
  scoreInsertPending = initialsEntryActive = 1;
  insertRunScore(1234.0f, 2, 3);
  ASSERT_EQ(initialsEntryActive, 1);
  stepInitialsEntry(false, true, true, false);  // B
  stepInitialsEntry(false, true, true, false);  // C
  stepInitialsEntry(false, true, true, false);  // D
  EXPECT_FALSE(std::filesystem::exists(kHighScoreFileName)) << "saved before the entry ended";
  stepInitialsEntry(false, false, true, false);  // the last Fire
  EXPECT_EQ(initialsEntryActive, 0);

  for (HiScoreTable& t : highScores) t = HiScoreTable();
  ASSERT_EQ(loadHighScoresFrom(kHighScoreFileName), HL_COMPLETE);
  const HiScoreEntry& first = highScores[0].entries[0];
  EXPECT_EQ(first.score, 1234);
  EXPECT_EQ(first.letters[0], 2);
  EXPECT_EQ(first.letters[1], 3);
  EXPECT_EQ(first.letters[2], 4);
  EXPECT_EQ(first.stage, 3);
  EXPECT_EQ(highScores[0].entries[1].score, 0);
}

// A network client taken into the server's next run before its last Fire.
TEST_F(SaveMoments, AnInitialsEntryPulledAwaySavesTheRowAsItStands) {
  struct Case {
    const char* name;
    std::vector<bool> downs;  // one Fire after each: a Down first where true
    int offeredDowns;         // Downs after the last Fire
    int32_t letters[3];
  };
  const Case cases[] = {
      {"one accepted, the next offered", {true}, 1, {2, 3, kUnderscoreCode}},
      {"nothing pressed", {}, 0, {1, kUnderscoreCode, kUnderscoreCode}},
      {"A A and A offered", {false, false}, 0, {kDefaultInitials[0], kDefaultInitials[1], kDefaultInitials[2]}},
      {"all three in, before the last Fire", {true, true, true}, 0, {2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(kHighScoreFileName);
    fillDefaultHighScores();
    scoreCategory = 16;
    scoreInsertPending = initialsEntryActive = 1;
    insertRunScore(321.0f, 1, 2);
    for (const bool down : c.downs) stepInitialsEntry(false, down, true, false);
    for (int i = 0; i < c.offeredDowns; ++i) stepInitialsEntry(false, true, false, false);
    ASSERT_FALSE(std::filesystem::exists(kHighScoreFileName));

    closeInterruptedInitialsEntry();
    EXPECT_EQ(initialsEntryActive, 0);
    for (HiScoreTable& t : highScores) t = HiScoreTable();
    ASSERT_EQ(loadHighScoresFrom(kHighScoreFileName), HL_COMPLETE);
    const HiScoreEntry& first = highScores[16].entries[0];
    EXPECT_EQ(first.score, 321);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(first.letters[i], c.letters[i]) << "letter " << i;
    EXPECT_EQ(highScores[16].entries[1].score, 0);
  }
  // No entry under way, or a run not placed yet: nothing to save.
  std::filesystem::remove(kHighScoreFileName);
  for (const uint8_t pending : {0, 1}) {
    scoreInsertPending = pending;
    initialsEntryActive = pending;
    closeInterruptedInitialsEntry();
    EXPECT_FALSE(std::filesystem::exists(kHighScoreFileName));
    EXPECT_EQ(initialsEntryActive, pending);
  }
}

TEST_F(SaveMoments, AnUnlockSavesTheProgress) {
  connectScreensToPlay();
  gameMode = GM_MISSION;
  difficulty = DIFF_PILOT;
  unlockProgress[2] = 1;
  checkUnlock();
  ASSERT_EQ(unlockProgress[2], 2);
  ASSERT_TRUE(std::filesystem::exists(kSettingsFileName));
  unlockProgress[2] = 0;
  readBackSettings();
  EXPECT_EQ(unlockProgress[2], 2);
}

// Another copy of the game unlocked more since this one read the file: the
// save the writer makes keeps it, and the main thread takes it from there
// without lowering what this copy raised meanwhile.
TEST_F(SaveMoments, ASaveKeepsWhatAnotherCopyUnlocked) {
  unlockProgress[0] = 0;
  unlockProgress[1] = 2;
  unlockProgress[2] = 1;
  ASSERT_TRUE(saveSettingsTo(kSettingsFileName, kSettingsTable));  // the other copy's save
  unlockProgress[0] = -1;
  unlockProgress[1] = 0;
  startSaveWriter();
  ASSERT_TRUE(saveSettingsNow());
  waitForSaves();
  unlockProgress[2] = 3;
  takeSavedMerges();
  EXPECT_EQ(std::vector<int32_t>(unlockProgress, unlockProgress + 3), (std::vector<int32_t>{0, 2, 3}));
  readBackSettings();
  EXPECT_EQ(std::vector<int32_t>(unlockProgress, unlockProgress + 3), (std::vector<int32_t>{0, 2, 1}));
}

TEST_F(SaveMoments, AFailedSaveSaysSoOnScreenAndLeavesNoTemporary) {
  // As in the game: the writer takes the saves to the disk, and the main
  // loop puts what failed on screen.
  startSaveWriter();
  blockFile(kSettingsFileName);
  blockFile(kHighScoreFileName);
  saveSettingsNow();
  saveHighScoresNow();
  waitForSaves();
  showFailedSaves();
  // Both fail in the writer, in their order: the score file's save reads the
  // file there, and the directory in its place cannot be read.
  EXPECT_EQ(messageCount(), 2);
  EXPECT_EQ(newestMessage(), kHighScoresNotSavedText);
  EXPECT_EQ(static_cast<MessageObj*>(messageMng.messages->next)->text, kSettingsNotSavedText);
  EXPECT_FALSE(std::filesystem::exists(sysReplacementName(kSettingsFileName)));
  EXPECT_FALSE(std::filesystem::exists(sysReplacementName(kHighScoreFileName)));

  // As a player meets it: Back on the settings screen still leaves it.
  gameState = GS_CONFIG;
  stepConfigScreen();
  makeActive();
  press(VK_ESCAPE);
  stepConfigScreen();
  EXPECT_EQ(screenPhase, SP_FADE_OUT);
  waitForSaves();
  showFailedSaves();
  EXPECT_EQ(messageCount(), 3);
  EXPECT_EQ(newestMessage(), kSettingsNotSavedText);
  showFailedSaves();
  EXPECT_EQ(messageCount(), 3) << "a failure is told once";
}

// A directory at a save's temporary name stops it there: the message names
// the temporary, not the file, which is fine.
TEST_F(SaveMoments, ASaveStoppedAtItsTemporaryNamesIt) {
  startSaveWriter();
  saveSettingsNow();
  saveHighScoresNow();
  waitForSaves();
  for (const char* name : {kSettingsFileName, kHighScoreFileName})
    std::filesystem::create_directories(std::filesystem::path(sysReplacementName(name)) / "in-the-way");
  testing::internal::CaptureStderr();
  saveSettingsNow();
  saveHighScoresNow();
  waitForSaves();
  const std::string said = testing::internal::GetCapturedStderr();
  const std::pair<const char*, const char*> saves[] = {{"the settings", kSettingsFileName},
                                                       {"the high scores", kHighScoreFileName}};
  for (const auto& [what, name] : saves) {
    const std::string line =
        std::string("nyxarion2: could not save ") + what + " to " + sysReplacementName(name) + ": Is a directory\n";
    EXPECT_NE(said.find(line), std::string::npos) << said;
  }
}

// The state of a name in the folder: what it is and what it holds.
std::string describe(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  const fs::file_status status = fs::symlink_status(path);
  if (fs::is_symlink(status)) return "a link to " + fs::read_symlink(path).string();
  if (fs::is_directory(status)) {
    std::string names = "a directory of";
    for (const fs::directory_entry& e : fs::directory_iterator(path)) names += " " + e.path().filename().string();
    return names;
  }
  if (fs::is_regular_file(status))
    return "a file of " + std::to_string(fs::file_size(path)) + " bytes, mode " +
           std::to_string(static_cast<int>(status.permissions()));
  if (fs::is_fifo(status)) return "a named pipe";
  return "nothing";
}

// A file that is there but cannot be read is not taken for a missing one:
// the game says so (on screen once), plays on the defaults and never writes
// over it, each save it holds back saying why.
TEST_F(SaveMoments, AFileThatCannotBeReadIsNeverWrittenOver) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    void (*make)(const char* name);
    const char* reason;
  };
  const Case cases[] = {
      {"a directory in its place", [](const char* name) { fs::create_directories(fs::path(name) / "kept"); },
       "it is a directory"},
      {"a link that leads to itself", [](const char* name) { fs::create_symlink(name, name); },
       "Too many levels of symbolic links"},
      {"a named pipe in its place", [](const char* name) { ASSERT_EQ(::mkfifo(name, 0600), 0); },
       "it is a named pipe"},
      {"no permission to read",
       [](const char* name) {
         writeWholeFile(name, "kept\r\n");
         fs::permissions(name, fs::perms::none);
       },
       "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.reason) == "Permission denied" && ::geteuid() == 0) {
      std::printf("note: run as root, which reads any file: the case of %s is not tried\n", c.what);
      continue;
    }
    for (const fs::directory_entry& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    clearObjList(messageMng.messages, messageMng.messages);
    c.make(kSettingsFileName);
    c.make(kHighScoreFileName);
    const std::string settingsBefore = describe(kSettingsFileName), scoresBefore = describe(kHighScoreFileName);

    testing::internal::CaptureStderr();
    const PipeWaitBreaker breaker({kSettingsFileName, kHighScoreFileName});
    resetSettings(0);
    loadSettings(kSettingsTable);
    loadHighScores();
    tellUnreadableFiles();
    // A session's saves: leaving the settings screen, the end of an initials
    // entry, the shutdown.
    EXPECT_FALSE(saveSettingsNow());
    scoreCategory = 0;
    scoreInsertPending = initialsEntryActive = 1;
    insertRunScore(100.0f, 1, 1);
    EXPECT_FALSE(saveHighScoresNow());
    EXPECT_FALSE(saveSettings(kSettingsTable));
    EXPECT_FALSE(saveHighScores());
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(describe(kSettingsFileName), settingsBefore);
    EXPECT_EQ(describe(kHighScoreFileName), scoresBefore);
    size_t names = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(".")) {
      (void)e;
      ++names;
    }
    EXPECT_EQ(names, 2u) << "no .damaged copy, no temporary";
    EXPECT_EQ(soundVolume, 5);
    EXPECT_EQ(highScores[0].entries[1].score, 0) << "the default rows are in force";
    for (const char* name : {kSettingsFileName, kHighScoreFileName}) {
      EXPECT_NE(said.find(std::string(name) + " could not be read: " + c.reason), std::string::npos) << said;
      EXPECT_NE(said.find(std::string(name) + " could not be read (" + c.reason + ") and is left as it is"),
                std::string::npos)
          << said;
    }
    // Each held-back save says so: two of each file.
    auto count = [&said](const std::string& text) {
      size_t n = 0;
      for (size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count("the settings are not saved"), 2u) << said;
    EXPECT_EQ(count("the high scores are not saved"), 2u) << said;
    EXPECT_EQ(count("could not save"), 0u) << said;
    // On screen: each file once, then the two saves that were held back.
    std::vector<std::string> shown;
    for (const GameObj* m = messageMng.messages; m; m = m->next)
      shown.insert(shown.begin(), static_cast<const MessageObj*>(m)->text);
    const std::vector<std::string> expected = {
        std::string(kSettingsFileName) + " could not be read (" + c.reason + "); it is left as it is",
        std::string(kHighScoreFileName) + " could not be read (" + c.reason + "); it is left as it is",
        kSettingsNotSavedText, kHighScoresNotSavedText};
    EXPECT_EQ(shown, expected);
    if (fs::exists(fs::symlink_status(kSettingsFileName)) && !fs::is_symlink(fs::symlink_status(kSettingsFileName)))
      fs::permissions(kSettingsFileName, fs::perms::owner_all);
    if (fs::exists(fs::symlink_status(kHighScoreFileName)) && !fs::is_symlink(fs::symlink_status(kHighScoreFileName)))
      fs::permissions(kHighScoreFileName, fs::perms::owner_all);
  }
  // A file that reads again is saved again.
  for (const fs::directory_entry& e : fs::directory_iterator(".")) fs::remove_all(e.path());
  loadSettings(kSettingsTable);
  loadHighScores();
  EXPECT_TRUE(saveSettingsNow());
  EXPECT_TRUE(saveHighScoresNow());
}

}  // namespace
