// Frame-time benchmark: starts the game as it starts for a player, puts it in
// a chosen game state and runs the real update and draw passes for a number
// of frames with a fixed frame step, timing each frame to the end of the GPU
// work. Prints the median and 99th-percentile frame time, the frames per
// second they mean, and the triangles the GL drew per frame.
//
// It runs in its own folder beside the staged game folder, with a settings
// file written from its options, so the player's settings stay untouched.

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/sound.h"
#include "bench/busy_scene.h"
#include "frontend/settings_table.h"
#include "game/app.h"
#include "game/dispatch.h"
#include "platform/frame_clock.h"
#include "platform/settings.h"
#include "platform/settings_file.h"
#include "platform/system/sys_window.h"
#include "platform/window.h"
#include "render/clouds.h"
#include "render/simple_models.h"
#include "world/explosions.h"

namespace {

// The game seeds its random numbers from the clock in seconds; the benchmark
// seeds as a clock reading 1 would, so every run shows the same scene.
constexpr unsigned kSeed = 1;

struct Options {
  int state = GS_TITLE;
  int frames = 600;
  int warmup = 60;
  float dt = 1.0f;
  bool offscreen = false;
  int width = 1024, height = 768;
  std::string viewDistance = "High";  // Low, Medium, High, VeryHigh
  std::string clouds = "MovingHigh";  // Off, Static, MovingLow, MovingHigh
  std::string shaders = "Yes";
  std::string particles = "High";
  std::string models = "Detailed";
  int aaSamples = 1;
  std::string gameDir = NX2_GAME_DIR;
  std::string screenshot;  // a PPM of the last frame, when given
  bool busy = false;       // the busy play scene instead of a plain state
};

void usage() {
  std::printf(
      "usage: nx2_bench [options]\n"
      "  --state N            game state to measure (default 0, the title)\n"
      "  --scene busy         two ships firing at 40 enemies, 100 enemy shots and 10 explosions\n"
      "  --frames N           measured frames (600)\n"
      "  --warmup N           frames run before measuring (60)\n"
      "  --dt F               fixed frame step in 1/60 s units (1.0)\n"
      "  --offscreen          SDL's offscreen driver instead of a window on the display\n"
      "  --size WxH           window size (1024x768)\n"
      "  --view-distance V    Low | Medium | High | VeryHigh (High)\n"
      "  --clouds C           Off | Static | MovingLow | MovingHigh (MovingHigh)\n"
      "  --shaders Yes|No     (Yes)\n"
      "  --particles P        Off | Low | Medium | High | VeryHigh (High)\n"
      "  --models M           Simple | Detailed (Detailed)\n"
      "  --aa N               AASamples (1)\n"
      "  --game-dir DIR       the staged game folder (%s)\n"
      "  --screenshot FILE    write the last frame as a binary PPM\n",
      NX2_GAME_DIR);
}

bool parseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    auto value = [&]() -> std::string { return argv[++i]; };
    if (arg == "--offscreen") {
      o.offscreen = true;
    } else if (arg == "--help" || arg == "-h") {
      usage();
      std::exit(0);
    } else if (!hasValue) {
      std::fprintf(stderr, "nx2_bench: %s needs a value\n", arg.c_str());
      return false;
    } else if (arg == "--state") {
      o.state = std::atoi(value().c_str());
    } else if (arg == "--scene") {
      if (value() != "busy") return false;
      o.busy = true;
      o.state = GS_PLAYING;
    } else if (arg == "--frames") {
      o.frames = std::max(1, std::atoi(value().c_str()));
    } else if (arg == "--warmup") {
      o.warmup = std::max(0, std::atoi(value().c_str()));
    } else if (arg == "--dt") {
      o.dt = static_cast<float>(std::atof(value().c_str()));
    } else if (arg == "--size") {
      if (std::sscanf(value().c_str(), "%dx%d", &o.width, &o.height) != 2) return false;
    } else if (arg == "--view-distance") {
      o.viewDistance = value();
    } else if (arg == "--clouds") {
      o.clouds = value();
    } else if (arg == "--shaders") {
      o.shaders = value();
    } else if (arg == "--particles") {
      o.particles = value();
    } else if (arg == "--models") {
      o.models = value();
    } else if (arg == "--aa") {
      o.aaSamples = std::atoi(value().c_str());
    } else if (arg == "--game-dir") {
      o.gameDir = value();
    } else if (arg == "--screenshot") {
      o.screenshot = std::filesystem::absolute(value()).string();
    } else {
      std::fprintf(stderr, "nx2_bench: unknown option %s\n", arg.c_str());
      return false;
    }
  }
  return true;
}

// The value of the option's word among a setting's choices; false for a word not listed.
template <typename T, size_t N>
bool pickNamed(const char* what, const std::string& name, const SettingChoice<T> (&choices)[N], T& value) {
  for (const SettingChoice<T>& choice : choices) {
    if (name == choice.word) {
      value = choice.value;
      return true;
    }
  }
  std::fprintf(stderr, "nx2_bench: unknown %s %s\n", what, name.c_str());
  return false;
}

// The game's settings as the options ask, the rest as a fresh install has
// them, windowed, unlocked and silent; the game reads them back at start.
bool settingsFromOptions(const Options& o) {
  applySettingDefaults(kSettingsTable);
  resolutionIndex = -1;
  for (int i = 0; i < kResolutionCount; ++i)
    if (resolutions[i].width == o.width && resolutions[i].height == o.height) resolutionIndex = i;
  if (resolutionIndex < 0) {
    std::fprintf(stderr, "nx2_bench: %dx%d is not one of the game's resolutions\n", o.width, o.height);
    return false;
  }
  windowWidth = o.width;
  windowHeight = o.height;
  if (!pickNamed("view distance", o.viewDistance, kViewChoices, viewDistance) ||
      !pickNamed("clouds", o.clouds, kCloudChoices, clouds) ||
      !pickNamed("particles", o.particles, kParticleChoices, particles) ||
      !pickNamed("models", o.models, kModelChoices, models) ||
      !pickNamed("shaders", o.shaders, kShaderChoices, shadersEnabled))
    return false;
  vSyncMode = 0;
  fullscreen = 0;
  windowed = 1;
  aaSamples = o.aaSamples;
  frameRate = FR_UNLOCKED;
  soundVolume = 0;
  musicVolume = 0;
  return true;
}

// The benchmark's own folder: the game's data linked in, its own settings.
bool prepareRunFolder(const Options& o) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path game = fs::absolute(o.gameDir, error);
  const fs::path run = game.parent_path() / "bench-run";
  fs::create_directories(run, error);
  for (const char* folder : {"Data", "Levels"}) {
    const fs::path link = run / folder;
    fs::remove(link, error);
    fs::create_directory_symlink(game / folder, link, error);
    if (error) {
      std::fprintf(stderr, "nx2_bench: cannot link %s: %s\n", link.c_str(), error.message().c_str());
      return false;
    }
  }
  // The high scores a run saves would change the next run's scene (a new
  // record unlocks a ship, with its banner): every run starts without them.
  fs::remove(run / "nx2hiscores.dat", error);
  if (!settingsFromOptions(o)) return false;
  const fs::path file = run / "nx2config.cfg";
  if (!saveSettingsTo(file.c_str(), kSettingsTable)) {
    std::fprintf(stderr, "nx2_bench: cannot write %s\n", file.c_str());
    return false;
  }
  fs::current_path(run, error);
  return !error;
}

// Puts the game into the state to measure. Menu states need nothing more.
void prepareState(const Options& o) {
  if (o.busy)
    prepareBusyScene();
  else
    gameState = o.state;
}

// Window events are taken as the main loop takes them, outside the timing.
void pumpEvents() {
  SysEvent event;
  while (sysPollEvent(event))
    if (event.type != SE_QUIT && event.type != SE_HOTKEY) windowProc(event);
}

// The front buffer just shown, top row first.
void writeScreenshot(const std::string& path) {
  std::vector<unsigned char> pixels(static_cast<size_t>(windowWidth) * windowHeight * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_FRONT);
  glReadPixels(0, 0, windowWidth, windowHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  glReadBuffer(GL_BACK);
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << windowWidth << " " << windowHeight << "\n255\n";
  for (int y = windowHeight - 1; y >= 0; --y)
    out.write(reinterpret_cast<const char*>(&pixels[static_cast<size_t>(y) * windowWidth * 3]), windowWidth * 3);
  if (!out) std::fprintf(stderr, "nx2_bench: cannot write %s\n", path.c_str());
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5));
  return values[at];
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    usage();
    return 2;
  }
  if (options.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!prepareRunFolder(options)) return 1;
  if (!startUp(kSeed)) {
    std::fprintf(stderr, "nx2_bench: the game did not start\n");
    return 1;
  }
  prepareState(options);

  GLuint query = 0;
  const bool counting = epoxy_gl_version() >= 30;
  if (counting) glGenQueries(1, &query);

  std::vector<double> milliseconds;
  std::vector<double> updateMilliseconds;
  std::vector<double> primitives;
  std::vector<double> enemies, enemyShots, explosions, particles;
  // Processor time of the whole process (every render thread): on a busy
  // machine it says what a frame costs when wall time cannot.
  std::clock_t cpuStart = 0;
  int leftAt = -1;
  for (int frame = 0; frame < options.warmup + options.frames; ++frame) {
    pumpEvents();
    frameDelta = options.dt;
    if (options.busy) keepSceneBusy();
    const auto start = std::chrono::steady_clock::now();
    if (counting) glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    updateFrame();
    const auto updated = std::chrono::steady_clock::now();
    drawFrame();
    if (counting) glEndQuery(GL_PRIMITIVES_GENERATED);
    sysSwapBuffers();
    glFinish();
    const auto end = std::chrono::steady_clock::now();
    if (gameState != options.state && leftAt < 0) leftAt = frame;
    if (frame < options.warmup) continue;
    if (frame == options.warmup) cpuStart = std::clock();
    milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    updateMilliseconds.push_back(std::chrono::duration<double, std::milli>(updated - start).count());
    if (options.busy) {
      const BusySceneCounts counts = countBusyScene();
      enemies.push_back(counts.enemies);
      enemyShots.push_back(counts.enemyShots);
      explosions.push_back(counts.explosions);
      particles.push_back(counts.particles);
    }
    if (counting) {
      GLuint count = 0;
      glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
      primitives.push_back(static_cast<double>(count));
    }
  }

  const double cpuPerFrame =
      1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / static_cast<double>(options.frames);
  const double median = percentile(milliseconds, 0.5);
  const double p99 = percentile(milliseconds, 0.99);
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf("renderer        %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  std::printf("cores           %u%s%s\n", std::thread::hardware_concurrency(), threads ? ", LP_NUM_THREADS=" : "",
              threads ? threads : "");
  std::printf("window          %dx%d %s, view distance %s, clouds %s, shaders %s, AASamples %d\n", windowWidth,
              windowHeight, options.offscreen ? "offscreen" : "windowed", options.viewDistance.c_str(),
              options.clouds.c_str(), options.shaders.c_str(), options.aaSamples);
  std::printf("state           %d, %d frames at dt %.3f\n", options.state, options.frames, options.dt);
  if (leftAt >= 0) std::printf("note            the game left the state at frame %d (now %d)\n", leftAt, gameState);
  std::printf("median          %.2f ms (%.1f fps)\n", median, 1000.0 / median);
  std::printf("99th percentile %.2f ms (%.1f fps)\n", p99, 1000.0 / p99);
  std::printf("update pass     %.3f ms median, %.3f ms 99th percentile\n", percentile(updateMilliseconds, 0.5),
              percentile(updateMilliseconds, 0.99));
  std::printf("processor time  %.2f ms per frame, all threads\n", cpuPerFrame);
  if (options.busy)
    std::printf("scene           %.0f enemies, %.0f enemy shots, %.0f explosions of %.0f particles after a frame"
                " (medians)\n",
                percentile(enemies, 0.5), percentile(enemyShots, 0.5), percentile(explosions, 0.5),
                percentile(particles, 0.5));
  if (counting)
    std::printf("triangles       %.0f per frame (median)\n", percentile(primitives, 0.5));
  else
    std::printf("triangles       not counted (GL below 3.0)\n");

  if (!options.screenshot.empty()) writeScreenshot(options.screenshot);
  if (counting) glDeleteQueries(1, &query);
  shutDown(0);
  return 0;
}
