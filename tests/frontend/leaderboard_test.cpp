/*
 * Checks the online leaderboard code, from the MD5 digest behind the upload key to the pages of
 * world scores. Requests are tested by comparing the addresses they build and by running a shell
 * script placed at Data/curl as the client, so no server is needed. Answers travel through files:
 * a request first writes "empty" to its answer file, the client later overwrites it, and the poll
 * functions reread it on a timer that the caller's step counts down. The state lives in globals,
 * so the tests set what they depend on before they call anything.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "frontend/game_over.h"
#include "frontend/leaderboard.h"
#include "frontend/leaderboard_screen.h"
#include "frontend/online_name.h"
#include "score_fixture.h"

namespace {

const char* const kTestSalt = "TestSalt1234";

// Writes character codes straight into the global name and sets its length; the list has to fit
// onlineName. The codes are not ASCII: 1 is 'A', 34 is '7', 37 is '_' and 40 is 'c', so {1, 40,
// 42, 37, 34} reads "Ace_7".
void setName(std::initializer_list<int32_t> codes) {
  onlineNameLength = 0;
  for (int32_t c : codes) onlineName[onlineNameLength++] = c;
}

// The expected upload key is a constant only because the salt is fixed here, and the loopback
// address keeps requests on this machine.
void configure() {
  leaderboardConfig.baseAddress = "http://127.0.0.1:9";
  leaderboardConfig.salt = kTestSalt;
}

// Tests the condition every 10 ms, so the default of 5000 allows 500 tries. The extra test after
// the loop catches a condition that came true during the last sleep.
bool waitFor(const std::function<bool()>& done, int ms = 5000) {
  for (int i = 0; i < ms / 10; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

}  // namespace

TEST(Md5, RfcTestSuite) {
  // The lengths matter as much as the texts: the empty one is padding alone, the one of 62
  // characters leaves too little room in its 64-byte block for padding and length, and the one of
  // 80 runs into a second block.
  const std::pair<const char*, const char*> vectors[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& v : vectors) EXPECT_EQ(md5Hex(v.first), v.second) << '"' << v.first << '"';
  // Fed in uneven pieces, across block ends, it gives the same digest.
  const std::string text = vectors[6].first;
  Md5Context context;
  md5Init(context);
  // The pieces are 1, 3, 7, 15 and 31 bytes, which makes 57; the next step would be 63, so min
  // cuts it to the 23 bytes left. That last piece crosses the block end at byte 64.
  for (size_t at = 0, step = 1; at < text.size(); at += step, step = step * 2 + 1)
    md5Update(context, reinterpret_cast<const uint8_t*>(text.data()) + at, std::min(step, text.size() - at));
  md5Final(context);
  EXPECT_STREQ(context.hex, vectors[6].second);
}

using LeaderboardRequest = ScoreFolderTest;

TEST_F(LeaderboardRequest, UploadAddressOfTheWorkedExample) {
  configure();
  setName({1, 40, 42, 37, 34});
  // The fraction is dropped, not rounded: 1234.9 has to appear as 1234 both in the key and in the
  // address.
  playerMng.players[0].score = 1234.9f;
  scoreCategory = 9;
  EXPECT_EQ(onlineNameText(), "Ace_7");
  // The key depends on the name, score and category exactly as the address spells them, plus the
  // salt, which is not itself sent.
  EXPECT_EQ(uploadKey("Ace_7", "1234", "9", kTestSalt), "c68061ef31f40fab2227aa01973948ba");
  EXPECT_EQ(uploadUrl(),
            "http://127.0.0.1:9/leaderboards/new_score.php?key=c68061ef31f40fab2227aa01973948ba"
            "&name=Ace_7&score=1234&category=9");
  scoreCategory = 36;
  // Reading the scores needs just the category: no name, key or salt goes into this address.
  EXPECT_EQ(scoresUrl(), "http://127.0.0.1:9/leaderboards/get_score_raw.php?category=36");
}

TEST_F(LeaderboardRequest, ScoreAndNamePieces) {
  playerCount = 2;
  playerMng.players[0].score = 1000.6f;
  playerMng.players[1].score = 200.6f;
  // The scores are added before the fraction is dropped: 1000.6 + 200.6 = 1201.2 gives 1201, while
  // cutting each one first would give 1200.
  EXPECT_EQ(uploadScoreValue(), 1201);
  playerCount = 1;
  playerMng.players[0].score = -42.7f;
  // With one player the second score of 200.6 is ignored, and -42.7 is cut toward zero, to -42 and
  // not -43.
  EXPECT_EQ(intToString(uploadScoreValue()), "-42");
  // The smallest int32 is written as a subtraction because 2147483648 does not fit an int. It has
  // no positive counterpart, so a conversion that simply negates its input would fail on it.
  EXPECT_EQ(intToString(-2147483647 - 1), "-2147483648");
  // Beyond the int32 range (edited data only) the score saturates.
  playerMng.players[0].score = 3e9f;
  EXPECT_EQ(uploadScoreValue(), 2147483647);
  playerCount = 2;
  playerMng.players[1].score = 3e9f;
  EXPECT_EQ(uploadScoreValue(), 2147483647);
  playerMng.players[0].score = playerMng.players[1].score = -3e9f;
  EXPECT_EQ(uploadScoreValue(), -2147483647 - 1);
  playerCount = 1;
  // Codes 0 and 64 both come out as '0', on either side of the last letter, 63 for 'z'.
  setName({1, 0, 64, 63});
  EXPECT_EQ(onlineNameText(), "A00z");
}

TEST_F(LeaderboardRequest, ConfigurationFile) {
  struct Case {
    const char* text;
    bool usable;
  };
  const Case cases[] = {
      {"server=http://scores.example\r\nsalt=TestSalt1234\r\n", true},
      {"salt=abc\nserver=https://scores.example:8443\n", true},
      {"server=http://scores.example\n", false},
      {"server=ftp://scores.example\nsalt=abc\n", false},
      {"server=-K/etc/passwd\nsalt=abc\n", false},
      {"server=http://a b\nsalt=abc\n", false},
      {"server=http://scores.example\nsalt=\n", false},
  };
  for (const Case& c : cases) {
    writeWholeFile(kLeaderboardConfigFile, c.text);
    EXPECT_EQ(loadLeaderboardConfigFrom(kLeaderboardConfigFile), c.usable) << c.text;
    // A failed load must also drop what an earlier one set: the third case follows two good ones
    // and still has to leave the leaderboard unconfigured.
    EXPECT_EQ(leaderboardConfigured(), c.usable) << c.text;
  }
  std::filesystem::remove(kLeaderboardConfigFile);
  EXPECT_FALSE(loadLeaderboardConfigFrom(kLeaderboardConfigFile));
  EXPECT_FALSE(leaderboardConfigured());
}

TEST_F(LeaderboardRequest, ClientArgumentsCarryTheAddressWhole) {
  const std::string url = "http://h/leaderboards/new_score.php?key=k&name=n&score=1&category=2";
  const std::vector<std::string> argv = httpClientArguments(url, kUploadAnswerFile);
  // Stops the test here if the list is too short, since the lines below index it from both ends.
  ASSERT_GE(argv.size(), 4u);
  EXPECT_EQ(argv[0], "Data/curl");
  EXPECT_EQ(argv[1], "-q");  // only honoured first
  EXPECT_EQ(argv[argv.size() - 2], "--url");
  // The address stays one argument with its '&' characters unescaped, which works because no shell
  // reads it.
  EXPECT_EQ(argv.back(), url);
  const auto o = std::find(argv.begin(), argv.end(), "-o");
  ASSERT_NE(o, argv.end());
  EXPECT_EQ(*(o + 1), "LBupload.dat");
}

TEST_F(LeaderboardRequest, UnconfiguredWritesThePlaceholderAndStartsNothing) {
  leaderboardConfig = {};
  std::filesystem::create_directory("Data");
  writeWholeFile("Data/curl", "#!/bin/sh\ntouch started\n");
  std::filesystem::permissions("Data/curl", std::filesystem::perms::owner_all);
  // An older answer is in place, so finding "empty" afterwards shows that the request replaced it
  // even though no client ran.
  writeWholeFile(kScoresAnswerFile, "Ace\n10\n");
  requestWorldScores();
  EXPECT_EQ(readWholeFile(kScoresAnswerFile), "empty");
  // That nothing happens cannot be waited for, so the script gets 200 ms in which it would have
  // created its file.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists("started"));
}

TEST_F(LeaderboardRequest, FakeClientSeesOneArgumentEachNoShellAndNoDescriptors) {
  configure();
  setName({1, 40, 42, 37, 34});
  playerMng.players[0].score = 1234.0f;
  scoreCategory = 9;
  std::filesystem::create_directory("Data");
  // Records its arguments one a line, where its standard streams go, and
  // whether the descriptor the test leaves open without close-on-exec reached it.
  writeWholeFile("Data/curl",
                 "#!/bin/sh\n"
                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.tmp\n"
                 "s=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2); printf '%s\\n' \"$s\" > streams.tmp\n"
                 "if [ -e /proc/$$/fd/57 ]; then echo leaked > fd.tmp; else echo none > fd.tmp; fi\n"
                 "mv args.tmp args.txt; mv streams.tmp streams.txt; mv fd.tmp fd.txt\n");
  std::filesystem::permissions("Data/curl", std::filesystem::perms::owner_all);
  const int open = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(open, 0);
  // The script looks for descriptor 57 by number. A descriptor made by dup2 has close-on-exec
  // clear, so it would survive exec unless the launching code closes it in the child.
  ASSERT_EQ(dup2(open, 57), 57);
  uploadScore();
  // The script does not write the file named after -o, so the placeholder is still there whenever
  // this line runs.
  EXPECT_EQ(readWholeFile(kUploadAnswerFile), "empty");
  // fd.txt is the last file the script renames into place, so once it exists the other two are
  // complete as well.
  ASSERT_TRUE(waitFor([] { return std::filesystem::exists("fd.txt"); }));
  ::close(57);
  ::close(open);
  const std::string args = readWholeFile("args.txt");
  // The script prints one argument a line, so the line ends around the address prove that it
  // arrived unsplit and directly after --url.
  EXPECT_NE(args.find("\n--url\nhttp://127.0.0.1:9/leaderboards/new_score.php?key=c68061ef31f40fab2227aa01973948ba"
                      "&name=Ace_7&score=1234&category=9\n"),
            std::string::npos)
      << args;
  EXPECT_NE(args.find("\n-o\nLBupload.dat\n"), std::string::npos) << args;
  EXPECT_EQ(readWholeFile("streams.txt"), "/dev/null\n/dev/null\n/dev/null\n");
  EXPECT_EQ(readWholeFile("fd.txt"), "none\n");
  // The child has been reaped: no zombie is left for us to collect.
  EXPECT_TRUE(waitFor([] { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }));
}

TEST_F(LeaderboardRequest, NewRequestEndsTheOlderClientForTheSameFile) {
  configure();
  std::filesystem::create_directory("Data");
  // The request for category 5 answers late; the one for 6 at once.
  writeWholeFile("Data/curl",
                 "#!/bin/sh\n"
                 "for a in \"$@\"; do [ \"$prev\" = -o ] && file=$a; prev=$a; done\n"
                 "case \"$a\" in *category=5) touch slow-started; sleep 1; printf 'Old\\n1\\n' > \"$file\";;\n"
                 "*) printf 'New\\n2\\n' > \"$file\";; esac\n");
  // When the script's loop ends, $a still holds the last argument, the address, and the case
  // statement picks the slow or the quick answer by it.
  std::filesystem::permissions("Data/curl", std::filesystem::perms::owner_all);
  scoreCategory = 5;
  requestWorldScores();
  // The second request must not go out before the first client is running, or there would be no
  // older client to end.
  ASSERT_TRUE(waitFor([] { return std::filesystem::exists("slow-started"); }));
  scoreCategory = 6;
  requestWorldScores();
  ASSERT_TRUE(waitFor([] { return readWholeFile(kScoresAnswerFile) == "New\n2\n"; }));
  // The slow client sleeps for one second before it writes, so after 1.5 seconds a survivor would
  // have replaced "New" with "Old".
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(readWholeFile(kScoresAnswerFile), "New\n2\n");
}

TEST_F(LeaderboardRequest, PlaceholderThatCannotBeWrittenStartsNoClient) {
  configure();
  std::filesystem::create_directory("Data");
  writeWholeFile("Data/curl", "#!/bin/sh\ntouch started\n");
  std::filesystem::permissions("Data/curl", std::filesystem::perms::owner_all);
  std::filesystem::create_directory(kUploadAnswerFile);  // a folder stands in the way
  uploadScore();
  // The pause gives a client time to leave its mark, so a missing file means that uploadScore
  // stopped at the failed placeholder.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(std::filesystem::exists("started"));
}

using UploadAnswer = ScoreFolderTest;

TEST_F(UploadAnswer, WordsOfTheAnswerTable) {
  struct Case {
    const char* file;
    uint8_t uploaded, polling;
    const char* answer;
    const char* rank;
    const char* message;
  };
  // A finished first line of "update", "new", "taken" or "badpass" ends the polling, while
  // "update" without a line end is shown but read again. "success" and unknown words keep polling
  // too. "No" clears both flags, so the score counts as not uploaded.
  const Case cases[] = {
      {"empty", 1, 1, "", "", "Getting world leaderboard info..."},
      {"No\n", 0, 0, "", "", "Getting world leaderboard info..."},
      {"update\r\n12\r\n", 1, 0, "update", "12", "Your leaderboard score has been updated!"},
      {"update\n0", 1, 0, "update", "0", "Your leaderboard score has been updated!"},
      {"new\n", 1, 0, "new", "", "Your new score has been submitted successfully!"},
      {"update", 1, 1, "update", "", "Your leaderboard score has been updated!"},
      {"taken\n", 1, 0, "taken", "", "Your username has been taken already or your score is too low"},
      {"badpass\n", 1, 0, "badpass", "", "Error submitting score to leaderboard, try submitting again"},
      {"success\n", 1, 1, "success", "", "Your new score has been submitted successfully!"},
      {"<html>\n", 1, 1, "<html>", "", "Getting world leaderboard info..."},
  };
  for (const Case& c : cases) {
    writeWholeFile(kUploadAnswerFile, c.file);
    scoreUploaded = uploadPolling = 1;
    uploadAnswer.clear();
    uploadRank.clear();
    // A timer below zero makes the poll due at once. It then gains 60 and loses the step of 1: -1
    // + 60 - 1 = 58.
    uploadPollTimer = -1.0f;
    pollUploadAnswer(1.0f);
    EXPECT_EQ(scoreUploaded, c.uploaded) << c.file;
    EXPECT_EQ(uploadPolling, c.polling) << c.file;
    EXPECT_EQ(uploadAnswer, c.answer) << c.file;
    EXPECT_EQ(uploadRank, c.rank) << c.file;
    EXPECT_STREQ(uploadResultText(), c.message) << c.file;
    EXPECT_FLOAT_EQ(uploadPollTimer, 58.0f);
  }
}

TEST_F(UploadAnswer, PollsOnceASecondAndNotWithoutAFile) {
  scoreUploaded = uploadPolling = 1;
  uploadAnswer.clear();
  uploadPollTimer = 0.0f;
  // The timer has to be below zero when the call begins; at 0 it is merely counted down to -1.
  pollUploadAnswer(1.0f);  // not yet due
  EXPECT_FLOAT_EQ(uploadPollTimer, -1.0f);
  pollUploadAnswer(1.0f);  // due, but no file: tried again in 60 units
  EXPECT_FLOAT_EQ(uploadPollTimer, 58.0f);
  EXPECT_EQ(uploadPolling, 1);
  writeWholeFile(kUploadAnswerFile, "taken\n");
  // From 58 these calls bring the timer to 0, the next one to -1, and the one after that finds it
  // negative and reads the file.
  for (int i = 0; i < 58; ++i) pollUploadAnswer(1.0f);
  EXPECT_EQ(uploadAnswer, "");
  pollUploadAnswer(1.0f);
  EXPECT_EQ(uploadAnswer, "");
  pollUploadAnswer(1.0f);
  EXPECT_EQ(uploadAnswer, "taken");
}

TEST_F(UploadAnswer, UploadRowFollowsNameAndAnswer) {
  onlineNameLength = 0;
  scoreUploaded = 0;
  EXPECT_FALSE(uploadRowEnabled());
  onlineNameLength = 3;
  EXPECT_TRUE(uploadRowEnabled());
  scoreUploaded = 1;
  // The empty string stands for an upload still waiting for its answer; the row stays closed then,
  // as it does after a success.
  for (const char* answer : {"", "update", "new", "success"}) {
    uploadAnswer = answer;
    EXPECT_FALSE(uploadRowEnabled()) << answer;
  }
  // The two answers that ask for another try leave the row open for it.
  for (const char* answer : {"taken", "badpass"}) {
    uploadAnswer = answer;
    EXPECT_TRUE(uploadRowEnabled()) << answer;
  }
}

using WorldScores = ScoreFolderTest;

namespace {
// Makes count pairs of a name line and a score line, from Pilot0 with 1000 downwards. Without the
// final line end the last score is an unfinished line; count must then be above 0, as pop_back
// needs a character to remove.
std::string pairs(int count, bool finalLineEnd) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "Pilot" + std::to_string(i) + "\n" + std::to_string(1000 - i) + "\n";
  if (!finalLineEnd) text.pop_back();
  return text;
}
}  // namespace

TEST_F(WorldScores, PagesOfTen) {
  struct Case {
    std::string file;
    int32_t count;
  };
  // A line counts once its line end has arrived and an entry needs both lines, so 25 pairs cut
  // short give 24, and the lone "odd" is dropped.
  const Case cases[] = {
      {pairs(25, true), 25}, {pairs(25, false), 24}, {pairs(10, true), 10},
      {pairs(3, true) + "odd\n", 3}, {"Ace\r\n500\r\n", 1},
  };
  for (const Case& c : cases) {
    writeWholeFile(kScoresAnswerFile, c.file);
    worldScoresLoaded = 0;
    worldScoresPage = 0;
    readWorldScores(kScoresAnswerFile);
    EXPECT_EQ(worldScoresLoaded, 1);
    EXPECT_EQ(worldScoreCount, c.count);
  }
  // The last case is still loaded: its carriage returns are gone and it has replaced the longer
  // lists before it.
  EXPECT_EQ(worldScoreNames[0], "Ace");
  EXPECT_EQ(worldScoreValues[0], "500");

  writeWholeFile(kScoresAnswerFile, pairs(25, true));
  readWorldScores(kScoresAnswerFile);
  // Twenty-five entries fill pages of 10, 10 and 5, so there is a next page from pages 0 and 1 but
  // not from 2.
  const bool expectNext[] = {true, true, false};
  for (int page = 0; page < 3; ++page) {
    EXPECT_EQ(worldScoresPage, page);
    EXPECT_EQ(worldScoresHasNextPage(), expectNext[page]);
    EXPECT_EQ(worldScoresHasPreviousPage(), page > 0);
    stepWorldScoresPage(true, false);
  }
  EXPECT_EQ(worldScoresPage, 2);  // right on the last page does nothing
  stepWorldScoresPage(false, true);
  EXPECT_EQ(worldScoresPage, 1);
  EXPECT_EQ(worldScoreNames[24], "Pilot24");
}

TEST_F(WorldScores, NoListUntilOneArrivesAndPlayerNamesAreNotWords) {
  worldScoresLoaded = 0;
  // One of these words alone in the file means that no list has come, whatever its line end.
  for (const char* file : {"empty", "No", "No\n", "No\r\n"}) {
    writeWholeFile(kScoresAnswerFile, file);
    readWorldScores(kScoresAnswerFile);
    EXPECT_EQ(worldScoresLoaded, 0) << file;
  }
  std::filesystem::remove(kScoresAnswerFile);
  readWorldScores(kScoresAnswerFile);
  EXPECT_EQ(worldScoresLoaded, 0);
  // Players called "No" or "empty" head their lists like anyone else.
  for (const char* name : {"No", "empty"}) {
    // The score line after the name is what makes this a list. "50%d" has to come through
    // unchanged, so names must not be used as format strings.
    writeWholeFile(kScoresAnswerFile, std::string(name) + "\n900\n50%d\n800\n");
    readWorldScores(kScoresAnswerFile);
    EXPECT_EQ(worldScoresLoaded, 1) << name;
    EXPECT_EQ(worldScoreCount, 2);
    EXPECT_EQ(worldScoreNames[0], name);
    EXPECT_EQ(worldScoreNames[1], "50%d");
  }
}

TEST_F(WorldScores, LinesAndListsAreBounded) {
  // The long name is cut at kAnswerLineMax and the rest of its line skipped; otherwise the
  // remainder would be taken for the score in place of "1".
  writeWholeFile(kScoresAnswerFile, std::string(100000, 'x') + "\n1\n");
  readWorldScores(kScoresAnswerFile);
  EXPECT_EQ(worldScoreCount, 1);
  EXPECT_EQ(worldScoreNames[0].size(), kAnswerLineMax);
  EXPECT_EQ(worldScoreValues[0], "1");
  writeWholeFile(kScoresAnswerFile, pairs(5000, true));
  readWorldScores(kScoresAnswerFile);
  // Each entry takes two lines, so the 10000 lines here run into the limit. The lower bound below
  // shows that the list is shortened, not thrown away.
  EXPECT_LE(static_cast<size_t>(worldScoreCount) * 2, kAnswerLinesMax);
  EXPECT_GT(worldScoreCount, 900);
}

TEST_F(WorldScores, PollRereadsAboutOnceASecond) {
  worldScoresLoaded = 0;
  worldScoresPollTimer = -1.0f;
  writeWholeFile(kScoresAnswerFile, "empty");
  pollWorldScores(1.0f);
  EXPECT_FLOAT_EQ(worldScoresPollTimer, 59.0f);
  writeWholeFile(kScoresAnswerFile, pairs(2, true));
  // Sixty steps take the timer from 59 to -1 without a read; the next call finds it negative and
  // loads the list.
  for (int i = 0; i < 60; ++i) pollWorldScores(1.0f);
  EXPECT_EQ(worldScoresLoaded, 0);
  pollWorldScores(1.0f);
  EXPECT_EQ(worldScoresLoaded, 1);
  EXPECT_EQ(worldScoreCount, 2);
}
