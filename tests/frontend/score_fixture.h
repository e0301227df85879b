// A private working folder for the score and leaderboard tests: the game
// reads and writes its files by relative names, so each test runs in a
// folder of its own and leaves the process's folder as it was.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "frontend/high_scores.h"
#include "world/game_setup.h"
#include "world/players.h"

inline std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeWholeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

class ScoreFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!playerMng.players) initPlayerMng();
    previous = std::filesystem::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("nx2-scores-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    for (HiScoreTable& t : highScores) t = HiScoreTable();
    playerCount = 1;
    gameMode = GM_CLASSIC;
    modeVariant = 0;
    difficulty = DIFF_TRAINING;
    turbo = 0;
    scoreCategory = 0;
    stageNumber = 1;
    playerMng.players[0].score = 0.0f;
    playerMng.players[1].score = 0.0f;
  }
  void TearDown() override {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path previous, dir;
};
