// Points OpenAL Soft at its wave backend for this test process: a real
// device with no sound card, mixing in real time into a file. Its files are
// in the tests' temporary folder (TMPDIR), named for the process.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline std::string waveFilePath(const char* extension) {
  const std::string name = "nx2-sound-test-" + std::to_string(getpid()) + extension;
  return (std::filesystem::temp_directory_path() / name).string();
}
inline std::string waveConfigPath() { return waveFilePath(".conf"); }
inline std::string waveRecordingPath() { return waveFilePath(".wav"); }

// Must run before the process's first OpenAL call, which reads the settings.
inline void useWaveDevice() {
  const std::string conf = waveConfigPath();
  std::ofstream out(conf);
  out << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
      << "[wave]\nfile = " << waveRecordingPath() << "\n";
  out.close();
  setenv("ALSOFT_CONF", conf.c_str(), 1);
}

inline void removeWaveFiles() {
  unlink(waveConfigPath().c_str());
  unlink(waveRecordingPath().c_str());
}
