// Launch timer: starts a program on an X display of its own (an empty Xvfb)
// and times, from the moment it was started, the first window mapped on the
// screen and, with --first-frame, the first frame that shows something in the
// window's bottom rows (the splash leaves them black; the title and its fade
// in do not). Then it measures the processor time the program uses over a
// span of wall time and ends it. One line of results on standard output.
//
//   nx2_launch_timer [--first-frame] [--busy-seconds S] [--settle S] -- PROGRAM [ARGS...]

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  bool firstFrame = false;
  double settleSeconds = 3.0;   // from the window to the start of the processor span
  double busySeconds = 10.0;    // the processor span; 0 skips it
  double timeoutSeconds = 60.0;
  std::vector<char*> program;
};

// A window may go between listing it and asking about it: not a failure.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The first viewable child of the root that is not tiny: the program's window.
Window findMappedWindow(Display* display) {
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
        attributes.width > 64 && attributes.height > 64)
      found = children[i];
  }
  if (children) XFree(children);
  return found;
}

// True when a pixel of the window's bottom rows is not black.
bool bottomRowsShowSomething(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.height < 32) return false;
  const int rows = 8;
  XImage* image = XGetImage(display, window, 0, attributes.height - 16, static_cast<unsigned>(attributes.width),
                            rows, AllPlanes, ZPixmap);
  if (!image) return false;
  bool lit = false;
  for (int y = 0; y < rows && !lit; ++y)
    for (int x = 0; x < attributes.width && !lit; x += 4) lit = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return lit;
}

// utime + stime of a process, in seconds.
double processorSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1.0;
  // Fields after the name: state is field 3, utime 14 and stime 15.
  const char* at = text.c_str() + close + 2;
  unsigned long long utime = 0, stime = 0;
  if (std::sscanf(at, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2) return -1.0;
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool parse(int argc, char** argv, Options& o) {
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "--first-frame") {
      o.firstFrame = true;
    } else if ((arg == "--busy-seconds" || arg == "--settle" || arg == "--timeout") && i + 1 < argc) {
      const double value = std::atof(argv[++i]);
      if (arg == "--busy-seconds") o.busySeconds = value;
      if (arg == "--settle") o.settleSeconds = value;
      if (arg == "--timeout") o.timeoutSeconds = value;
    } else {
      return false;
    }
  }
  for (; i < argc; ++i) o.program.push_back(argv[i]);
  o.program.push_back(nullptr);
  return o.program.size() > 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: nx2_launch_timer [--first-frame] [--busy-seconds S] [--settle S] -- PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "nx2_launch_timer: no X display\n");
    return 1;
  }
  XSetErrorHandler(ignoreXError);
  if (findMappedWindow(display)) {
    std::fprintf(stderr, "nx2_launch_timer: the display already shows a window\n");
    return 1;
  }
  // The program's output goes where ours goes; it is started with an argument vector, no shell.
  pid_t pid = 0;
  const Clock::time_point start = Clock::now();
  if (posix_spawnp(&pid, options.program[0], nullptr, nullptr, options.program.data(), environ) != 0) {
    std::fprintf(stderr, "nx2_launch_timer: cannot start %s\n", options.program[0]);
    return 1;
  }
  Window window = 0;
  double windowAt = -1.0, frameAt = -1.0;
  while (secondsSince(start) < options.timeoutSeconds) {
    if (!window) {
      window = findMappedWindow(display);
      if (window) windowAt = secondsSince(start);
    }
    if (window && options.firstFrame && bottomRowsShowSomething(display, window)) frameAt = secondsSince(start);
    if (window && (!options.firstFrame || frameAt >= 0.0)) break;
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      std::fprintf(stderr, "nx2_launch_timer: the program ended before it showed a window\n");
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  double cores = -1.0;
  if (window && options.busySeconds > 0.0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(options.settleSeconds));
    const double before = processorSeconds(pid);
    const Clock::time_point spanStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(options.busySeconds));
    cores = (processorSeconds(pid) - before) / secondsSince(spanStart);
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(display);
  if (!window) {
    std::fprintf(stderr, "nx2_launch_timer: no window within %.0f s\n", options.timeoutSeconds);
    return 1;
  }
  std::printf("window %.3f s", windowAt);
  if (options.firstFrame) std::printf(", first frame %.3f s", frameAt);
  if (cores >= 0.0) std::printf(", processor %.3f cores over %.0f s", cores, options.busySeconds);
  std::printf("\n");
  return 0;
}
