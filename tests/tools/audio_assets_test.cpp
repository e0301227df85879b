// The generated sounds and music in the game folder: every file the game
// loads is there, decodes, carries sound and has a fitting length.
#include <AL/alc.h>
#include <AL/alut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/music.h"
#include "audio/sound.h"
#include "tests/audio/wave_device.h"

namespace {

const std::string kData = std::string(NX2_GAME_DIR) + "/Data/";

TEST(GeneratedSounds, EveryEffectLoadsAsAudibleMono16) {
  // The sound library converts what it loads for the current context.
  useWaveDevice();
  ALCdevice* device = alcOpenDevice(nullptr);
  ASSERT_NE(device, nullptr);
  ALCcontext* context = alcCreateContext(device, nullptr);
  ASSERT_TRUE(alcMakeContextCurrent(context));
  // This form of alutInit creates no context of its own, so the one made above must already be
  // current, and the test has to tear it down itself.
  ASSERT_TRUE(alutInitWithoutContext(nullptr, nullptr));
  for (const char* name : effectFileNames) {
    const std::string path = kData + name + ".nxs";
    ALenum format = 0;
    ALsizei bytes = 0;
    ALfloat rate = 0.0f;
    void* data = alutLoadMemoryFromFile(path.c_str(), &format, &bytes, &rate);
    ASSERT_NE(data, nullptr) << path;
    EXPECT_EQ(format, AL_FORMAT_MONO16) << path;
    EXPECT_EQ(rate, 44100.0f) << path;
    // One mono 16-bit sample is two bytes, so 88200 bytes at 44100 Hz last one second.
    const float seconds = static_cast<float>(bytes) / 2.0f / rate;
    EXPECT_GE(seconds, 0.05f) << path;
    EXPECT_LE(seconds, 3.0f) << path;
    const int16_t* pcm = static_cast<const int16_t*>(data);
    int peak = 0;
    // Widened to int first, because the absolute value of -32768 does not fit in 16 bits.
    for (ALsizei i = 0; i < bytes / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(pcm[i])));
    EXPECT_GT(peak, 8000) << path;
    // Faded in and out: no click at either end.
    EXPECT_LT(std::abs(static_cast<int>(pcm[0])), 200) << path;
    EXPECT_LT(std::abs(static_cast<int>(pcm[bytes / 2 - 1])), 200) << path;
    // alutLoadMemoryFromFile hands over a malloc'd buffer that the caller must free.
    free(data);
  }
  // Torn down in reverse: ALUT first, then the context is released before it is destroyed, and the
  // device closes last. The wave files go once nothing has them open.
  alutExit();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  alcCloseDevice(device);
  removeWaveFiles();
}

// Frames decoded from the current position.
std::vector<int16_t> decode(OggVorbis_File& vf, int frames, int channels) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * channels);
  size_t got = 0;
  int section = 0;
  // ov_read may return far less than it was asked for, so it is called until the buffer is full.
  while (got < out.size()) {
    const long n = ov_read(&vf, reinterpret_cast<char*>(out.data() + got), static_cast<int>((out.size() - got) * 2), 0,
                           2, 1, &section);
    // Zero is the end of the stream and a negative value an error; both end the loop with what was
    // decoded so far.
    if (n <= 0) break;
    got += static_cast<size_t>(n) / 2;
  }
  // Cut to what was really read, so that callers can notice a short result by its size.
  out.resize(got);
  return out;
}

// Samples are interleaved, so each is compared with the one a whole frame earlier: in stereo,
// index 5 with index 3, both from the right channel.
int largestStep(const std::vector<int16_t>& pcm, int channels) {
  int step = 0;
  for (size_t i = channels; i < pcm.size(); ++i) step = std::max(step, std::abs(pcm[i] - pcm[i - channels]));
  return step;
}

TEST(GeneratedMusic, EveryTrackIsLongAudibleAndLoopsWithoutAJump) {
  // Relies on the music ids being consecutive from the menu theme to the last one.
  for (int id = SND_MUSIC_MENU_THEME; id <= SND_MUSIC_INTER; ++id) {
    const std::string path = std::string(NX2_GAME_DIR) + "/" + musicFilePath(id);
    OggVorbis_File vf;
    ASSERT_EQ(ov_fopen(path.c_str(), &vf), 0) << path;
    const int channels = ov_info(&vf, -1)->channels;
    EXPECT_TRUE(channels == 1 || channels == 2) << path;
    EXPECT_GE(ov_time_total(&vf, -1), 60.0) << path;
    const ogg_int64_t frames = ov_pcm_total(&vf, -1);
    // Frames times channels times 2 is the decoded size in bytes, the unit of kMusicBlockBytes.
    EXPECT_GT(frames * channels * 2, 40 * kMusicBlockBytes) << path;

    const int window = 2048;
    const std::vector<int16_t> head = decode(vf, window, channels);
    // The head was decoded from the start of the freshly opened file; this moves to exactly 2048
    // frames before the end for the tail.
    ASSERT_EQ(ov_pcm_seek(&vf, frames - window), 0);
    std::vector<int16_t> seam = decode(vf, window, channels);
    ASSERT_EQ(seam.size(), head.size()) << path;
    int peak = 0;
    for (int16_t s : seam) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 1000) << path << " ends in silence";
    // Puts the samples in the order a loop plays them, the tail followed by the head.
    seam.insert(seam.end(), head.begin(), head.end());
    // The step across the loop point is no larger than the music's own steps.
    const int across = std::abs(head[0] - seam[window * channels - channels]);
    EXPECT_LE(across, largestStep(seam, channels)) << path;
    // A fixed ceiling in 16-bit sample units, whatever the music around the loop point does.
    EXPECT_LE(across, 6000) << path;
    // Also closes the file, which ov_fopen opened.
    ov_clear(&vf);
  }
}

}  // namespace
