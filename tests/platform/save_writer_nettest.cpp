// The writer thread that takes saves to the disk (run with the network tests,
// under ThreadSanitizer too).
#include "platform/save_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

class SaveWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("nx2-writer-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    takeFailedSaves();
  }
  void TearDown() override {
    stopSaveWriter();
    takeFailedSaves();
    fs::remove_all(dir);
  }
  std::string at(const char* name) const { return (dir / name).string(); }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream whole;
    whole << in.rdbuf();
    return whole.str();
  }
  fs::path dir;
};

// A save is handed over at once, while the writer is still on the one
// before; each lands after the ones handed over before it, and the stop
// waits for them all.
TEST_F(SaveWriter, HandsOverAtOnceAndWritesInOrder) {
  const std::string scores = at("scores.dat"), kept = at("scores.dat.damaged"), settings = at("settings.cfg");
  // The writer's copy of the old file waits on this pipe until the test
  // writes into it: a disk as slow as we like.
  ASSERT_EQ(::mkfifo(scores.c_str(), 0600), 0);
  startSaveWriter();
  saveInBackground("the scores", {FileSave{scores, "first", kept}});
  for (int i = 0; i < 20; ++i) saveInBackground("the settings", {FileSave{settings, std::to_string(i), ""}});
  saveInBackground("the scores", {FileSave{scores, "second", ""}});
  EXPECT_FALSE(fs::exists(settings)) << "a save overtook the one before it";

  std::thread disk([&] { std::ofstream(scores, std::ios::binary) << "the old file"; });
  stopSaveWriter();
  disk.join();
  EXPECT_EQ(read(kept), "the old file");
  EXPECT_EQ(read(scores), "second");
  EXPECT_EQ(read(settings), "19");
  EXPECT_TRUE(takeFailedSaves().empty());
}

TEST_F(SaveWriter, AFailedWriteIsHandedBackOnceAndTheNextSaveStillLands) {
  const std::string file = at("settings.cfg");
  fs::create_directories(fs::path(file) / "in-the-way");
  for (const bool background : {true, false}) {  // without the writer, it is written at once
    SCOPED_TRACE(background);
    if (background) startSaveWriter();
    saveInBackground("the settings", {FileSave{file, "lost", ""}});
    waitForSaves();
    const std::vector<const char*> failed = takeFailedSaves();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_STREQ(failed[0], "the settings");
    EXPECT_TRUE(takeFailedSaves().empty());
    stopSaveWriter();
  }
  fs::remove_all(file);
  startSaveWriter();
  saveInBackground("the settings", {FileSave{file, "kept", ""}});
  waitForSaves();
  EXPECT_EQ(read(file), "kept");
  EXPECT_TRUE(takeFailedSaves().empty());
}

// A damaged file that could not be copied aside stays in place, and the next
// write of it makes the copy first.
TEST_F(SaveWriter, ACopyAsideThatFailedIsOwedToTheNextWrite) {
  const std::string file = at("scores.dat"), kept = at("scores.dat.damaged");
  std::ofstream(file, std::ios::binary) << "damaged";
  fs::create_directories(fs::path(kept) / "in-the-way");
  EXPECT_FALSE(writeFilesNow({FileSave{file, "new", kept}}));
  EXPECT_EQ(read(file), "damaged");
  fs::remove_all(kept);
  EXPECT_TRUE(writeFilesNow({FileSave{file, "newer", ""}}));
  EXPECT_EQ(read(kept), "damaged");
  EXPECT_EQ(read(file), "newer");
  std::ofstream(kept, std::ios::binary) << "the owner's";
  EXPECT_TRUE(writeFilesNow({FileSave{file, "newest", ""}}));
  EXPECT_EQ(read(kept), "the owner's") << "the copy is made once";
}

}  // namespace
