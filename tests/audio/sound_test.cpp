// The audio thread's tick against a real OpenAL Soft device: its wave
// backend mixes in real time into a file, so what is played can be heard back.
#include <AL/al.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/music.h"
#include "audio/sound.h"
#include "core/random.h"
#include "net/state.h"
#include "tests/audio/wave_device.h"

namespace {

const std::string kRecording = waveRecordingPath();

void waitMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Goes through soundRequestIndex because ids and flags are not in the same order throughout. In
// these tests a flag reads 0 for nothing pending, 1 for a request, -1 for a charge sound stop and
// 2 for the track now playing.
int32_t flagOf(int id) { return soundRequests[soundRequestIndex(id)].load(); }

// Counts only live entries; a stopped one may stay in the list until a later tick removes it.
int listedSources() {
  int n = 0;
  for (GameObj* obj = soundSources; obj; obj = obj->next)
    if (obj->alive != 0) ++n;
  return n;
}

ALint stateOf(unsigned int source) {
  // 0 is no OpenAL source state, and a failed query leaves it unchanged, so a deleted source never
  // reads as playing.
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

// Returns 0, OpenAL's "no buffer", when the name is not in the table.
unsigned int bufferNamed(const char* name) {
  for (int i = 0; i < kEffectFileCount; ++i)
    if (std::string(effectFileNames[i]) == name) return effectBuffers[i];
  return 0;
}

// The ids passed to the echo hook, in order. The tests call updateAudio on their own thread, so no
// lock is needed.
std::vector<int> echoed;
void recordEcho(int id) { echoed.push_back(id); }

// Runs each test on a freshly opened device with known volumes and no requests pending. Requests,
// volumes, net mode and hook are globals, so whatever a test changes must be put back by
// enterFolder or TearDown.
class AudioTick : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { useWaveDevice(); }
  static void TearDownTestSuite() { removeWaveFiles(); }

  void SetUp() override { enterFolder(NX2_GAME_DIR); }

  // Separate from SetUp so that a test can start the audio again from another folder. The present
  // folder is saved before the change, as TearDown returns to it.
  void enterFolder(const char* folder) {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    oldFolder = here;
    ASSERT_EQ(chdir(folder), 0);
    for (auto& flag : soundRequests) flag = 0;
    soundVolume = 5;
    musicVolume = 5;
    netMode = NM_OFF;
    echoed.clear();
    soundEchoHook = recordEcho;
    initMusicStream();
    initAudio();
    ASSERT_TRUE(audioEnabled) << "the wave backend did not open";
  }

  void TearDown() override {
    // Audio goes down first, while the hook and the data folder are still in place.
    shutdownAudio();
    soundEchoHook = nullptr;
    netMode = NM_OFF;
    ASSERT_EQ(chdir(oldFolder.c_str()), 0);
  }

  std::string oldFolder;
};

TEST(SoundRequests, IdsMapToTheirFlags) {
  // Ids up to 30 map to id - 1, but the last three are rotated: 31 goes to 32, 32 to 30 and 33 to
  // 31.
  const int cases[][2] = {{1, 0}, {15, 14}, {26, 25}, {27, 26}, {30, 29}, {31, 32}, {32, 30}, {33, 31}};
  for (const auto& c : cases) EXPECT_EQ(soundRequestIndex(c[0]), c[1]) << "id " << c[0];
  for (auto& flag : soundRequests) flag = 0;
  // 0 and 34 lie just outside the valid ids and must leave no flag set.
  requestSound(0);
  requestSound(34);
  requestSound(SND_MUSIC_FINAL_AREA);
  requestChargeSoundStop();
  for (int i = 0; i < kSoundRequestCount; ++i) {
    // The final-area music sets flag 32 to 1 and the charge stop sets flag 14 to -1; every other
    // flag must still be 0.
    const int expected = i == 32 ? 1 : i == 14 ? -1 : 0;
    EXPECT_EQ(soundRequests[i].load(), expected) << "flag " << i;
  }
}

TEST_F(AudioTick, AnEffectPlaysOnceAtTheEffectVolumeAndIsReleasedWhenDone) {
  soundVolume = 3;
  requestSound(SND_MENU_BLIP);
  requestSound(SND_MENU_BLIP);  // a flag holds one request
  updateAudio();
  EXPECT_EQ(flagOf(SND_MENU_BLIP), 0);
  ASSERT_EQ(listedSources(), 1);
  const unsigned int source = static_cast<SourceObj*>(soundSources)->source;
  ALfloat gain = 0.0f;
  alGetSourcef(source, AL_GAIN, &gain);
  // The volume setting counts in tenths, so 3 becomes a gain of 0.3.
  EXPECT_FLOAT_EQ(gain, 0.3f);
  EXPECT_EQ(stateOf(source), AL_PLAYING);
  waitMs(250);  // the blip lasts 70 ms
  // The source is released by a tick and not by the sound's end itself, hence a second update
  // after the wait.
  updateAudio();
  EXPECT_EQ(soundSources, nullptr);
}

TEST_F(AudioTick, ExplosionsAndImpactsPickOneOfTheirThreeFiles) {
  const unsigned int explosions[3] = {bufferNamed("Enemy_Ship_Explodes_1"), bufferNamed("Enemy_Ship_Explodes_2"),
                                      bufferNamed("Enemy_Ship_Explodes_3")};
  // Repeated because the pick varies from round to round. Earlier explosions may still be playing,
  // but they come from the same three files, so whichever source heads the list must match.
  for (int i = 0; i < 12; ++i) {
    requestSound(SND_ENEMY_SHIP_EXPLODES);
    updateAudio();
    ALint bound = 0;
    alGetSourcei(static_cast<SourceObj*>(soundSources)->source, AL_BUFFER, &bound);
    EXPECT_TRUE(bound == static_cast<ALint>(explosions[0]) || bound == static_cast<ALint>(explosions[1]) ||
                bound == static_cast<ALint>(explosions[2]));
  }
}

// The audio thread picks among an effect's files from a sequence of its own:
// the game's sequence, which decides the world, runs the same from one seed
// whether the effects play or not.
TEST_F(AudioTick, PickingAnEffectFileLeavesTheGameSequenceAlone) {
  std::vector<int> sequences[2];
  for (int soundOn = 0; soundOn < 2; ++soundOn) {
    soundVolume = soundOn ? 5 : 0;
    // Both runs start from one seed and differ only in volume. A value is drawn after each tick,
    // so if a tick used up a game random number, the following values would shift and the
    // sequences differ.
    seedRandom(1234);
    for (int i = 0; i < 6; ++i) {
      requestSound(SND_ENEMY_SHIP_EXPLODES);
      requestSound(SND_SHOTS_IMPACT_ENEMY_SHIP);
      updateAudio();
      sequences[soundOn].push_back(randomValue());
    }
  }
  EXPECT_EQ(sequences[1], sequences[0]);
}

TEST_F(AudioTick, AStopEndsOnlyTheLatestChargeSound) {
  requestSound(SND_BUILD_UP_BLAST_CHARGE);
  updateAudio();
  // chargeSoundSource names only the latest charge sound, so the first must be noted before the
  // second replaces it.
  const unsigned int first = chargeSoundSource;
  requestSound(SND_BUILD_UP_BLAST_CHARGE);
  updateAudio();
  const unsigned int second = chargeSoundSource;
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, first);
  requestChargeSoundStop();
  updateAudio();
  EXPECT_EQ(flagOf(SND_BUILD_UP_BLAST_CHARGE), 0);
  EXPECT_EQ(chargeSoundSource, 0u);
  // The first charge sound plays on and is the one source left in the list.
  EXPECT_EQ(stateOf(first), AL_PLAYING);
  EXPECT_EQ(listedSources(), 1);
}

TEST_F(AudioTick, AStopAfterTheChargeSoundEndedLeavesOtherEffectsAlone) {
  // A short charge sound, so it ends and its source is released.
  effectBuffers[17] = bufferNamed("menuBlip");
  requestSound(SND_BUILD_UP_BLAST_CHARGE);
  updateAudio();
  ASSERT_NE(chargeSoundSource, 0u);
  waitMs(250);
  updateAudio();
  ASSERT_EQ(soundSources, nullptr);
  // The name must be forgotten on release; otherwise the stop further down could hit the beam if
  // it was given the same name.
  EXPECT_EQ(chargeSoundSource, 0u);
  // OpenAL may hand the released name to the next effect.
  requestSound(SND_WIDEBEAM);
  updateAudio();
  const unsigned int beam = static_cast<SourceObj*>(soundSources)->source;
  requestChargeSoundStop();
  updateAudio();
  EXPECT_EQ(stateOf(beam), AL_PLAYING);
  EXPECT_EQ(flagOf(SND_BUILD_UP_BLAST_CHARGE), 0);
}

TEST_F(AudioTick, EffectsBeyondTheCapTakeTheOldestOnesPlace) {
  // A long sound, so that none of them ends by itself while the test counts.
  const unsigned int longSound = bufferNamed("Build_up_blast_charge");
  std::vector<unsigned int> sources;
  // Starts six more than the cap, calling playSoundBuffer directly because a request flag would
  // merge repeats within a tick.
  for (int i = 0; i < kMaxEffectSources + 6; ++i) sources.push_back(playSoundBuffer(longSound));
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_EQ(listedSources(), kMaxEffectSources);
  for (unsigned int s : sources) EXPECT_NE(s, 0u);
  EXPECT_EQ(stateOf(sources.back()), AL_PLAYING);
  // The first source has given up its place, whether it is now stopped or its name is gone.
  EXPECT_NE(stateOf(sources.front()), AL_PLAYING);
  updateAudio();
  // Counts every entry, dead ones included, to show that the tick has removed the replaced ones
  // from the list.
  int count = 0;
  for (GameObj* obj = soundSources; obj; obj = obj->next) ++count;
  EXPECT_EQ(count, kMaxEffectSources);
}

TEST_F(AudioTick, SoundOffStopsEffectsButNotTheMusic) {
  requestSound(SND_MUSIC_MENU_THEME);
  requestSound(SND_WIDEBEAM);
  updateAudio();
  ASSERT_EQ(listedSources(), 1);
  soundVolume = 0;
  requestSound(SND_LASER1);
  updateAudio();
  EXPECT_EQ(soundSources, nullptr);
  // The request is used up even when muted, so it cannot sound later when the volume is turned up.
  EXPECT_EQ(flagOf(SND_LASER1), 0);
  EXPECT_EQ(stateOf(musicStream->source), AL_PLAYING);
}

TEST_F(AudioTick, MusicSwitchesByRequestOrderAndFollowsTheVolume) {
  requestSound(SND_MUSIC_MENU_THEME);
  updateAudio();
  EXPECT_EQ(flagOf(SND_MUSIC_MENU_THEME), 2);
  EXPECT_EQ(musicActive, 1);
  EXPECT_EQ(stateOf(musicStream->source), AL_PLAYING);
  EXPECT_EQ(musicStream->format, AL_FORMAT_STEREO16);

  // Two tracks are asked for within one tick: only area 1 may end at 2, and both the menu theme
  // and the game-over theme must fall to 0.
  requestSound(SND_MUSIC_GAME_OVER_THEME);
  requestSound(SND_MUSIC_AREA1);
  updateAudio();
  for (int id = SND_MUSIC_MENU_THEME; id <= SND_MUSIC_INTER; ++id)
    EXPECT_EQ(flagOf(id), id == SND_MUSIC_AREA1 ? 2 : 0) << "track " << id;
  EXPECT_EQ(stateOf(musicStream->source), AL_PLAYING);

  musicVolume = 0;
  updateAudio();
  ALfloat gain = 1.0f;
  alGetSourcef(musicStream->source, AL_GAIN, &gain);
  // Volume 0 only silences the music; the source keeps playing, so the track does not stop or
  // restart.
  EXPECT_EQ(gain, 0.0f);
  EXPECT_EQ(stateOf(musicStream->source), AL_PLAYING);
}

TEST_F(AudioTick, ATrackRunsOnFromItsEndIntoItsStart) {
  requestSound(SND_MUSIC_INTER);
  updateAudio();
  ASSERT_TRUE(musicStream->open);
  ASSERT_EQ(ov_pcm_seek(&musicStream->vf, 0), 0);
  // Fill a spare buffer from just before the end: the block runs on into the start.
  unsigned int spare = 0;
  // A buffer of its own, because those queued on the playing source cannot be refilled.
  alGenBuffers(1, &spare);
  ASSERT_EQ(ov_pcm_seek(&musicStream->vf, 0), 0);
  ASSERT_TRUE(fillMusicBuffer(spare));
  // Copied out because the next fill overwrites the block.
  const std::vector<char> start(musicStream->block, musicStream->block + kMusicBlockBytes);
  const ogg_int64_t total = ov_pcm_total(&musicStream->vf, -1);
  const int tailFrames = 1000;
  ASSERT_EQ(ov_pcm_seek(&musicStream->vf, total - tailFrames), 0);
  ASSERT_TRUE(fillMusicBuffer(spare));
  // A 16-bit stereo frame takes 4 bytes, so the last 1000 frames fill 4000 bytes, and from there
  // on the block must repeat the track's opening.
  const int tailBytes = tailFrames * 4;
  EXPECT_TRUE(std::equal(musicStream->block + tailBytes, musicStream->block + kMusicBlockBytes, start.begin()));
  alDeleteBuffers(1, &spare);
}

TEST_F(AudioTick, AServerEchoesEverythingButMenuSoundsEvenWithSoundOff) {
  netMode = NM_SERVER;
  requestSound(SND_ENEMY_SHIP_EXPLODES);
  requestSound(SND_MENU_BLIP);
  requestSound(SND_MUSIC_AREA2);
  updateAudio();
  EXPECT_EQ(echoed, (std::vector<int>{SND_ENEMY_SHIP_EXPLODES, SND_MUSIC_AREA2}));
  echoed.clear();
  soundVolume = 0;
  requestSound(SND_LASER2);
  requestSound(SND_MENU_SELECT);
  // A charge stop is not echoed either: only the laser is expected below.
  requestChargeSoundStop();
  updateAudio();
  EXPECT_EQ(echoed, (std::vector<int>{SND_LASER2}));
}

TEST_F(AudioTick, OnlyAServerSendsItsSoundsToTheClient) {
  // Replaces the recording hook set by the fixture; TearDown clears it again.
  initNetState();  // the network code's own echo
  for (const int32_t mode : {NM_OFF, NM_CLIENT, NM_SERVER}) {
    netMode = mode;
    // Emptied on each pass so that events from one mode do not count for the next.
    netEvents.clear();
    requestSound(SND_LASER2);
    updateAudio();
    EXPECT_EQ(netEvents.empty(), mode != NM_SERVER) << "mode " << mode;
  }
  netEvents.clear();
}

TEST_F(AudioTick, ARequestedEffectIsHeardInTheRecording) {
  // Six ticks of 16 ms give about 96 ms of silence, enough to cover the 50 ms checked as quiet
  // below.
  for (int i = 0; i < 6; ++i) {
    updateAudio();
    waitMs(16);
  }
  requestSound(SND_LASER1);
  updateAudio();
  waitMs(400);
  updateAudio();
  shutdownAudio();  // closing the device completes the file; a second shutdown is harmless

  std::ifstream in(kRecording, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string text(bytes.begin(), bytes.end());
  const size_t data = text.find("data");
  ASSERT_NE(data, std::string::npos);
  // The samples begin 8 bytes after the tag, past its 4 letters and a 4-byte length. 44100 bytes
  // is a quarter of a second of 16-bit stereo at 44.1 kHz, so the quiet stretch of 2205 frames
  // fits well inside.
  ASSERT_GT(bytes.size(), data + 8 + 44100u);
  const int16_t* pcm = reinterpret_cast<const int16_t*>(bytes.data() + data + 8);
  const size_t frames = (bytes.size() - data - 8) / 4;
  int quietPeak = 0, peak = 0;
  for (size_t f = 0; f < frames; ++f) {
    // Left and right are added, so a sound on either side counts.
    const int v = std::abs(pcm[2 * f]) + std::abs(pcm[2 * f + 1]);
    if (f < 2205) quietPeak = std::max(quietPeak, v);  // the first 50 ms, before the request
    peak = std::max(peak, v);
  }
  EXPECT_LT(quietPeak, 64);
  EXPECT_GT(peak, 6000);
}

TEST_F(AudioTick, MissingMusicIsDroppedWithoutEndingTheGame) {
  shutdownAudio();
  // Back to the starting folder before enterFolder saves it again; otherwise TearDown would return
  // to the game folder instead.
  ASSERT_EQ(chdir(oldFolder.c_str()), 0);
  char folder[] = "/tmp/nx2-no-data-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  enterFolder(folder);
  requestSound(SND_MUSIC_MENU_THEME);
  requestSound(SND_LASER1);  // a silent buffer
  updateAudio();
  updateAudio();
  // The request is dropped rather than left pending, so the missing file is not tried again on
  // each tick.
  EXPECT_EQ(flagOf(SND_MUSIC_MENU_THEME), 0);
  EXPECT_EQ(musicActive, 0);
  EXPECT_FALSE(musicStream->open);
  requestSound(SND_MUSIC_AREA3);
  updateAudio();
  EXPECT_EQ(flagOf(SND_MUSIC_AREA3), 0);
  // The process is still inside this empty folder; TearDown then leaves it by the saved absolute
  // path.
  rmdir(folder);
}

}  // namespace
