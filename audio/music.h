// The streamed music: one Ogg Vorbis track at a time, fed through two buffers.
#pragma once
#include <cstdint>
#include <string>

#define OV_EXCLUDE_STATIC_CALLBACKS  // unused static tables would warn in every includer
#include <vorbis/vorbisfile.h>

constexpr int kMusicBlockBytes = 65536;
constexpr int kMusicTrackCount = 7;

struct MusicStream {
  OggVorbis_File vf;
  vorbis_info* info;
  unsigned int buffers[2];
  unsigned int source;
  int format;
  // Whether vf and the OpenAL names are live, so closing twice is harmless.
  bool open;
  char block[kMusicBlockBytes];
};

// A stream is open and is fed each tick.
extern int32_t musicActive;
extern MusicStream* musicStream;
// The track's gain, set by the audio thread from the music volume each tick.
extern float musicGain;

// The file of a music id (27 to 33), or null.
const char* musicFilePath(int id);

void initMusicStream();
// The music step of one audio tick: track requests, feeding, gain. Without a
// sound device (`audible` false) the requests are still taken and echoed.
void updateMusic(bool audible);
// Takes this tick's track request: returns the id to start, or 0. The chosen
// track's flag becomes 2 and the other tracks' flags 0.
int takeMusicRequest();

// These raise std::runtime_error carrying the texts of the stream's failures.
void openMusicStream(const char* path);
bool startMusicStream();
bool updateMusicStream();
bool fillMusicBuffer(unsigned int buffer);
void unqueueMusicBuffers();
void closeMusicStream();
void restartMusicTrack();
std::string describeOggError(int code);
