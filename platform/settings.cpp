#include "platform/settings.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>

#include "audio/sound.h"
#include "frontend/online_name.h"
#include "platform/frame_clock.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/clouds.h"
#include "render/simple_models.h"
#include "render/textures.h"
#include "world/explosions.h"
#include "world/stages.h"

const char* const kSettingsFileName = "nx2config.cfg";

namespace {

constexpr int kMaxNameLetters = 12;

// One line without its line end; an empty optional state is a failed read.
bool readLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) {
    line.clear();
    return false;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

struct TextValue {
  const char* text;
  int value;
};

template <size_t N>
bool matchText(const std::string& line, const TextValue (&table)[N], int& value) {
  for (const TextValue& entry : table) {
    if (line == entry.text) {
      value = entry.value;
      return true;
    }
  }
  return false;
}

void applyResolution(const std::string& line) {
  for (int i = 0; i < kResolutionCount; ++i) {
    const std::string text =
        "Resolution=" + std::to_string(resolutions[i].width) + "x" + std::to_string(resolutions[i].height);
    if (line == text) {
      resolutionIndex = i;
      windowWidth = resolutions[i].width;
      windowHeight = resolutions[i].height;
      return;
    }
  }
}

void applyFullscreen(const std::string& line) {
  if (line == "Fullscreen=Yes") {
    fullscreen = 1;
    windowed = 0;
  } else if (line == "Fullscreen=No") {
    fullscreen = 0;
    windowed = 1;
  }
}

void applyParticles(const std::string& line) {
  static const char* const texts[] = {"Particles=Off", "Particles=Low", "Particles=Medium", "Particles=High",
                                      "Particles=VeryHigh"};
  static const float values[] = {0.0f, 0.5f, 1.0f, 2.0f, 4.0f};
  for (int i = 0; i < 5; ++i) {
    if (line == texts[i]) particles = values[i];
  }
}

void applyVolume(const std::string& line, const char* prefix, std::atomic<int32_t>& volume) {
  const std::string head(prefix);
  if (line == head + "Off") {
    volume = 0;
    return;
  }
  for (int n = 1; n <= 10; ++n) {
    if (line == head + std::to_string(n)) volume = n;
  }
}

// The device rule: "0" or anything unknown is none, "1".."8" a joystick that
// must be attached, "mouse" the mouse (numbered joystickCount).
int deviceFromText(const std::string& text) {
  if (text == "mouse") return joystickCount;
  for (int n = 1; n <= 8; ++n) {
    if (text == std::to_string(n)) return n - 1 < joystickCount ? n - 1 : -1;
  }
  return -1;
}

std::string deviceText(int device) {
  if (device == joystickCount) return "mouse";
  return std::to_string(device + 1);
}

void readButton(std::istream& in, int32_t& button) {
  int value = 0;
  if (in >> value && value >= 0 && value <= 31) button = value;
}

void readKey(std::istream& in, int32_t& key) {
  int value = 0;
  if (in >> value && value >= 1 && value <= 255) key = value;
}

void readName(std::istream& in) {
  int count = 0;
  if (!(in >> count) || count < 0) return;
  int stored = 0;
  for (int i = 0; i < count; ++i) {
    int code = 0;
    if (!(in >> code)) break;
    // Codes beyond the twelfth are read past but not stored.
    if (i < kMaxNameLetters && code >= 0 && code <= 63) onlineName[i] = code;
    if (i < kMaxNameLetters) stored = i + 1;
  }
  onlineNameLength = stored;
}

void readProgress(std::istream& in) {
  for (int32_t& progress : unlockProgress) {
    int value = 0;
    if (in >> value && value >= -1 && value <= 3) progress = value;
  }
}

void readSwitchWord(std::istream& in, const char* name, int32_t& value) {
  std::string word;
  if (!(in >> word)) return;
  if (word == std::string(name) + "=No") value = 0;
  if (word == std::string(name) + "=Yes") value = 1;
}

const char* particlesText() {
  if (particles == 0.0f) return "Particles=Off";
  if (particles == 0.5f) return "Particles=Low";
  if (particles == 1.0f) return "Particles=Medium";
  if (particles == 2.0f) return "Particles=High";
  return "Particles=VeryHigh";
}

std::string volumeText(const char* prefix, int volume) {
  return std::string(prefix) + (volume == 0 ? std::string("Off") : std::to_string(volume));
}

}  // namespace

void readSettings(std::istream& in) {
  static const TextValue vSyncTexts[] = {{"vSync=Yes", 1}, {"vSync=No", 0}};
  static const TextValue detailTexts[] = {{"TextureDetail=Low", 1}, {"TextureDetail=Medium", 2},
                                          {"TextureDetail=High", 3}, {"TextureDetail=VeryHigh", 4}};
  static const TextValue aaTexts[] = {{"AASamples=0", 1}, {"AASamples=1", 1}, {"AASamples=2", 2},
                                      {"AASamples=4", 4}, {"AASamples=6", 6}, {"AASamples=8", 8},
                                      {"AASamples=16", 16}};
  static const TextValue anisoTexts[] = {{"Anisotropy=0", 1}, {"Anisotropy=1", 1}, {"Anisotropy=2", 2},
                                         {"Anisotropy=4", 4}, {"Anisotropy=8", 8}, {"Anisotropy=16", 16}};
  static const TextValue rateTexts[] = {{"FrameRate=60", FR_60}, {"FrameRate=30", FR_30},
                                        {"FrameRate=unlocked", FR_UNLOCKED}};
  static const TextValue viewTexts[] = {{"ViewDistance=Low", 2}, {"ViewDistance=Medium", 3},
                                        {"ViewDistance=High", 4}, {"ViewDistance=VeryHigh", 5}};
  static const TextValue cloudTexts[] = {{"Clouds=Off", -1}, {"Clouds=Static", 0}, {"Clouds=MovingLow", 1},
                                         {"Clouds=MovingHigh", 2}};
  static const TextValue modelTexts[] = {{"Models=Simple", 0}, {"Models=Detailed", 1}};

  std::string line;
  int value = 0;
  readLine(in, line);
  applyResolution(line);
  readLine(in, line);
  vSyncMode = matchText(line, vSyncTexts, value) ? value : -1;
  readLine(in, line);
  applyFullscreen(line);
  readLine(in, line);
  if (matchText(line, detailTexts, value)) textureDetail = value;
  readLine(in, line);
  if (matchText(line, aaTexts, value)) aaSamples = value;
  readLine(in, line);
  if (matchText(line, anisoTexts, value)) anisotropy = value;
  readLine(in, line);
  if (matchText(line, rateTexts, value)) frameRate = value;
  readLine(in, line);
  if (matchText(line, viewTexts, value)) viewDistance = value;
  readLine(in, line);
  if (matchText(line, cloudTexts, value)) clouds = value;
  readLine(in, line);
  applyParticles(line);
  readLine(in, line);
  if (matchText(line, modelTexts, value)) models = value;
  readLine(in, line);
  applyVolume(line, "Sound=", soundVolume);
  readLine(in, line);
  applyVolume(line, "Music=", musicVolume);
  readLine(in, line);
  playerControls[0].device = line.rfind("Gamepad=", 0) == 0 ? deviceFromText(line.substr(8)) : -1;
  readLine(in, line);
  playerControls[1].device = deviceFromText(line);
  if (playerControls[1].device == playerControls[0].device) playerControls[0].device = -1;

  for (int p = 0; p < 2; ++p) {
    readButton(in, playerControls[p].fire1Button);
    readButton(in, playerControls[p].fire2Button);
    readButton(in, playerControls[p].fire3Button);
    readButton(in, playerControls[p].pauseButton);
  }
  for (int32_t& key : keyBindings) readKey(in, key);
  readName(in);
  readProgress(in);
  readSwitchWord(in, "EnableS3TC", enableS3TC);
  int32_t shaders = shadersEnabled;
  readSwitchWord(in, "useShaders", shaders);
  shadersEnabled = static_cast<uint8_t>(shaders);
}

void writeSettings(std::ostream& out) {
  const char* const eol = "\r\n";
  const Resolution size = resolutions[resolutionIndex >= 0 && resolutionIndex < kResolutionCount ? resolutionIndex : 2];
  out << "Resolution=" << size.width << "x" << size.height << eol;
  out << (vSyncMode == 1 ? "vSync=Yes" : vSyncMode == 0 ? "vSync=No" : "vSync=Default") << eol;
  out << (fullscreen == 1 ? "Fullscreen=Yes" : "Fullscreen=No") << eol;
  static const char* const detail[] = {"TextureDetail=Low", "TextureDetail=Medium", "TextureDetail=High"};
  out << (textureDetail >= 1 && textureDetail <= 3 ? detail[textureDetail - 1] : "TextureDetail=VeryHigh") << eol;
  const bool aaKnown = aaSamples == 2 || aaSamples == 4 || aaSamples == 6 || aaSamples == 8 || aaSamples == 16;
  out << "AASamples=" << (aaKnown ? aaSamples : 1) << eol;
  const bool anisoKnown = anisotropy == 2 || anisotropy == 4 || anisotropy == 8 || anisotropy == 16;
  out << "Anisotropy=" << (anisoKnown ? anisotropy : 1) << eol;
  out << (frameRate == FR_60 ? "FrameRate=60" : frameRate == FR_30 ? "FrameRate=30" : "FrameRate=unlocked") << eol;
  static const char* const view[] = {"ViewDistance=Low", "ViewDistance=Medium", "ViewDistance=High"};
  out << (viewDistance >= 2 && viewDistance <= 4 ? view[viewDistance - 2] : "ViewDistance=VeryHigh") << eol;
  static const char* const cloud[] = {"Clouds=Off", "Clouds=Static", "Clouds=MovingLow"};
  out << (clouds >= -1 && clouds <= 1 ? cloud[clouds + 1] : "Clouds=MovingHigh") << eol;
  out << particlesText() << eol;
  out << (models != 0 ? "Models=Detailed" : "Models=Simple") << eol;
  out << volumeText("Sound=", soundVolume.load()) << eol;
  out << volumeText("Music=", musicVolume.load()) << eol;
  out << "Gamepad=" << deviceText(playerControls[0].device) << eol;
  out << deviceText(playerControls[1].device) << eol;
  for (int p = 0; p < 2; ++p) {
    const ControlState& c = playerControls[p];
    out << (p ? " " : "") << c.fire1Button << " " << c.fire2Button << " " << c.fire3Button << " " << c.pauseButton;
  }
  out << eol;
  for (int i = 0; i < 8; ++i) out << (i ? " " : "") << keyBindings[i];
  out << eol;
  out << onlineNameLength;
  for (int i = 0; i < onlineNameLength && i < kMaxNameLetters; ++i) out << " " << onlineName[i];
  out << eol;
  out << unlockProgress[0] << " " << unlockProgress[1] << " " << unlockProgress[2] << eol;
  out << (enableS3TC ? "EnableS3TC=Yes" : "EnableS3TC=No") << eol;
  out << (shadersEnabled ? "useShaders=Yes" : "useShaders=No") << eol;
}

bool loadSettingsFrom(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  readSettings(in);
  return true;
}

bool saveSettingsTo(const char* path) {
  std::ostringstream text;
  writeSettings(text);
  const std::string temp = std::string(path) + ".tmp";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) return false;
  const std::string& bytes = text.str();
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = std::fflush(file) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

void loadSettings() {
  std::memcpy(keyBindings, kDefaultKeyBindings, sizeof keyBindings);
  if (!loadSettingsFrom(kSettingsFileName)) saveSettings();
}

void saveSettings() {
  if (!saveSettingsTo(kSettingsFileName))
    std::fprintf(stderr, "nyxarion2: could not save the settings to %s\n", kSettingsFileName);
}
