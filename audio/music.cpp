/*
 * Streams one looping Ogg Vorbis track through an OpenAL source, steered by the track flags in
 * soundRequests. On each audible tick updateMusic takes a request, opens that track if there is
 * one, refills the buffers that have finished playing and applies the gain. Failures travel as
 * exceptions up to updateMusic, which drops the track so that the tick goes on. initMusicStream
 * must have created musicStream before a track is opened.
 */
#include "audio/music.h"

#include <AL/al.h>

#include <cstdio>
#include <stdexcept>

#include "audio/sound_requests.h"

int32_t musicActive = 0;
float musicGain = 0.5f;
MusicStream* musicStream = nullptr;

namespace {

struct MusicTrack {
  int id;
  const char* path;
};

// In the order requests are examined: the first requested track wins a tick.
constexpr MusicTrack kTracks[kMusicTrackCount] = {
    {SND_MUSIC_MENU_THEME, "Data/nx2MenuTheme.nxm"},  {SND_MUSIC_AREA1, "Data/nx2Area1.nxm"},
    {SND_MUSIC_AREA2, "Data/nx2Area2.nxm"},           {SND_MUSIC_AREA3, "Data/nx2Area3.nxm"},
    {SND_MUSIC_FINAL_AREA, "Data/nx2FinalArea.nxm"},  {SND_MUSIC_GAME_OVER_THEME, "Data/GameOverTheme.nxm"},
    {SND_MUSIC_INTER, "Data/nx2InterMusic.nxm"}};

// soundRequestIndex maps ids 27 to 33 onto slots 26 to 32, but not in order: 31 goes to 32, 32 to
// 30 and 33 to 31. A loop over this range meets each track flag once, yet the id is not simply the
// slot plus one.
constexpr int kFirstTrackFlag = 26;
constexpr int kLastTrackFlag = 32;

std::atomic<int32_t>& trackFlag(int id) { return soundRequests[soundRequestIndex(id)]; }

// alGetError clears the error it returns, so a failure shows at the first check after it, which
// may be several calls later.
void checkAl() {
  if (alGetError() != AL_NO_ERROR) throw std::runtime_error("OpenAL error was raised.");
}

// Decodes up to the rest of the block. At the end of the file the decoder goes
// back to the start, so a track loops without a gap; false only when nothing
// more can be decoded.
int decodeInto(char* out, int room) {
  MusicStream& stream = *musicStream;
  int filled = 0;
  // Starts true so that an end of file on the first read still allows a rewind. A second end with
  // nothing decoded in between leaves the loop instead of spinning.
  bool decodedSinceRewind = true;
  while (filled < room) {
    int section = 0;
    // One read may return far less than was asked for. The arguments 0, 2, 1 ask for
    // little-endian, 16-bit, signed samples, to match the formats openMusicStream picks.
    const long got = ov_read(&stream.vf, out + filled, room - filled, 0, 2, 1, &section);
    if (got == OV_HOLE) continue;  // a damaged page: the decoder resumes after it
    if (got < 0) throw std::runtime_error(describeOggError(static_cast<int>(got)));
    if (got > 0) {
      filled += static_cast<int>(got);
      decodedSinceRewind = true;
      continue;
    }
    if (!decodedSinceRewind || ov_pcm_seek(&stream.vf, 0) != 0) break;
    decodedSinceRewind = false;
  }
  return filled;
}

// The file of the track now starting or playing, for messages.
const char* currentTrackPath = "";

void startTrack(const MusicTrack& track) {
  if (musicStream->open) closeMusicStream();
  currentTrackPath = track.path;
  musicActive = 1;
  openMusicStream(track.path);
  startMusicStream();
}

// After a failure the track is dropped: no retry each tick, no end of the game.
void abandonTrack(const char* what) {
  std::fprintf(stderr, "nyxarion2: music %s: %s\n", currentTrackPath, what);
  try {
    closeMusicStream();
  } catch (const std::exception&) {
  }
  musicActive = 0;
  for (int flag = kFirstTrackFlag; flag <= kLastTrackFlag; ++flag) {
    // Declared inside the loop because a failed exchange overwrites it. Only a 2 is cleared, so a
    // new request (1) made meanwhile is still taken on a later tick.
    int32_t playing = 2;
    soundRequests[flag].compare_exchange_strong(playing, 0);
  }
}

void feedStream() {
  if (!updateMusicStream()) restartMusicTrack();
  alSourcef(musicStream->source, AL_GAIN, musicGain);
}

}  // namespace

const char* musicFilePath(int id) {
  for (const MusicTrack& track : kTracks)
    if (track.id == id) return track.path;
  return nullptr;
}

void initMusicStream() {
  delete musicStream;
  musicStream = new MusicStream{};
}

int takeMusicRequest() {
  for (const MusicTrack& track : kTracks) {
    if (trackFlag(track.id).load() != 1) continue;
    // Requests for other tracks are dropped, not deferred: with 27 and 28 both at 1, 27 starts and
    // 28 goes to 0. This also clears the 2 of the track played before.
    for (const MusicTrack& other : kTracks)
      if (other.id != track.id) trackFlag(other.id) = 0;
    trackFlag(track.id) = 2;
    return track.id;
  }
  return 0;
}

void updateMusic(bool audible) {
  const int id = takeMusicRequest();
  if (id != 0) echoSound(id);
  if (!audible) return;
  try {
    // Indexing works because kTracks lists ids 27 to 33 without gaps, so id 31 gives entry 4.
    if (id != 0) startTrack(kTracks[id - SND_MUSIC_MENU_THEME]);
    if (musicActive) feedStream();
  } catch (const std::exception& error) {
    abandonTrack(error.what());
  }
}

void openMusicStream(const char* path) {
  MusicStream& stream = *musicStream;
  const int opened = ov_fopen(path, &stream.vf);
  if (opened < 0) throw std::runtime_error("Could not open Ogg stream. " + describeOggError(opened));
  // Marked open before the OpenAL names exist, with the names zeroed, so that closeMusicStream can
  // free just what was made if a later step throws.
  stream.open = true;
  stream.buffers[0] = stream.buffers[1] = 0;
  stream.source = 0;
  stream.info = ov_info(&stream.vf, -1);
  stream.format = stream.info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  alGetError();
  alGenBuffers(2, stream.buffers);
  checkAl();
  alGenSources(1, &stream.source);
  checkAl();
  alSource3f(stream.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSource3f(stream.source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
  alSource3f(stream.source, AL_DIRECTION, 0.0f, 0.0f, 0.0f);
  alSourcef(stream.source, AL_ROLLOFF_FACTOR, 0.0f);
  alSourcei(stream.source, AL_SOURCE_RELATIVE, AL_TRUE);
}

bool startMusicStream() {
  MusicStream& stream = *musicStream;
  ALint state = AL_STOPPED;
  alGetSourcei(stream.source, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) return true;
  // At 44,100 Hz in stereo a full block holds 16,384 frames, about 0.37 seconds, so one queued
  // buffer covers that long while the other is refilled.
  if (!fillMusicBuffer(stream.buffers[0]) || !fillMusicBuffer(stream.buffers[1])) return false;
  alSourceQueueBuffers(stream.source, 2, stream.buffers);
  alSourcePlay(stream.source);
  checkAl();
  return true;
}

bool updateMusicStream() {
  MusicStream& stream = *musicStream;
  ALint processed = 0;
  alGetSourcei(stream.source, AL_BUFFERS_PROCESSED, &processed);
  if (processed <= 0) return true;
  bool more = true;
  for (ALint i = 0; i < processed; ++i) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(stream.source, 1, &buffer);
    checkAl();
    more = fillMusicBuffer(buffer);
    // A buffer that got nothing new would only replay what it held before.
    if (!more) break;
    alSourceQueueBuffers(stream.source, 1, &buffer);
    checkAl();
  }
  // After a stall both buffers can have run dry, which stops the source.
  ALint state = AL_PLAYING, queued = 0;
  alGetSourcei(stream.source, AL_SOURCE_STATE, &state);
  alGetSourcei(stream.source, AL_BUFFERS_QUEUED, &queued);
  if (state != AL_PLAYING && queued > 0) alSourcePlay(stream.source);
  return more;
}

bool fillMusicBuffer(unsigned int buffer) {
  MusicStream& stream = *musicStream;
  const int filled = decodeInto(stream.block, kMusicBlockBytes);
  if (filled == 0) return false;
  // alBufferData copies the samples, so the single block can be reused for the next buffer at
  // once.
  alBufferData(buffer, stream.format, stream.block, filled, static_cast<ALsizei>(stream.info->rate));
  checkAl();
  return true;
}

// Goes by the queued count, not the processed one, so the source must be stopped first: stopping
// marks its queued buffers as processed, and only those can be unqueued.
void unqueueMusicBuffers() {
  MusicStream& stream = *musicStream;
  ALint queued = 0;
  alGetSourcei(stream.source, AL_BUFFERS_QUEUED, &queued);
  for (ALint i = 0; i < queued; ++i) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(stream.source, 1, &buffer);
    checkAl();
  }
}

// Releases everything even when a step fails, then reports the first failure.
void closeMusicStream() {
  if (!musicStream || !musicStream->open) return;
  MusicStream& stream = *musicStream;
  stream.open = false;
  bool failed = false;
  alGetError();
  if (stream.source != 0) {
    alSourceStop(stream.source);
    try {
      unqueueMusicBuffers();
    } catch (const std::exception&) {
      failed = true;
    }
    // The source goes before the buffers, since OpenAL refuses to delete a buffer that a source
    // still uses.
    alDeleteSources(1, &stream.source);
    failed = failed || alGetError() != AL_NO_ERROR;
  }
  for (ALuint& buffer : stream.buffers)
    if (buffer != 0) alDeleteBuffers(1, &buffer);
  failed = failed || alGetError() != AL_NO_ERROR;
  stream.source = 0;
  stream.buffers[0] = stream.buffers[1] = 0;
  ov_clear(&stream.vf);
  stream.info = nullptr;
  if (failed) throw std::runtime_error("OpenAL error was raised.");
}

// Only turns the playing flag from 2 back to 1; takeMusicRequest picks it up on the next tick, and
// the track is then reopened from the start.
void restartMusicTrack() {
  for (int flag = kFirstTrackFlag; flag <= kLastTrackFlag; ++flag) {
    if (soundRequests[flag].load() != 2) continue;
    soundRequests[flag] = 1;
    return;
  }
}

std::string describeOggError(int code) {
  switch (code) {
    case OV_EREAD: return "Read from media.";
    case OV_EFAULT: return "Internal logic fault (bug or heap/stack corruption.";
    case OV_ENOTVORBIS: return "Not Vorbis data.";
    case OV_EBADHEADER: return "Invalid Vorbis header.";
    case OV_EVERSION: return "Vorbis version mismatch.";
    default: return "Unknown Ogg error.";
  }
}
