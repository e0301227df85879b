// The writer thread that takes saves to the disk (run with the network tests,
// under ThreadSanitizer too).
#include "platform/save_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

#include "platform/system/sys_file.h"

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
  const std::string scores = at("scores.dat"), settings = at("settings.cfg");
  // The first save waits for the test to let it go on: a disk as slow as we like.
  std::promise<void> diskGoesOn;
  std::shared_future<void> disk = diskGoesOn.get_future().share();
  startSaveWriter();
  saveInBackground("the scores", [disk, scores](std::string& failedPath) {
    disk.wait();
    failedPath = scores;
    return sysReplaceFile(scores.c_str(), "first");
  });
  for (int i = 0; i < 20; ++i) saveInBackground("the settings", {FileSave{settings, std::to_string(i)}});
  saveInBackground("the scores", {FileSave{scores, "second"}});
  EXPECT_FALSE(fs::exists(settings)) << "a save overtook the one before it";
  EXPECT_FALSE(fs::exists(scores));

  diskGoesOn.set_value();
  stopSaveWriter();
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
    saveInBackground("the settings", {FileSave{file, "lost"}});
    waitForSaves();
    const std::vector<const char*> failed = takeFailedSaves();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_STREQ(failed[0], "the settings");
    EXPECT_TRUE(takeFailedSaves().empty());
    stopSaveWriter();
  }
  fs::remove_all(file);
  startSaveWriter();
  saveInBackground("the settings", {FileSave{file, "kept"}});
  waitForSaves();
  EXPECT_EQ(read(file), "kept");
  EXPECT_TRUE(takeFailedSaves().empty());
}

}  // namespace
