#include "platform/system/sys_folder.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The folder of the running program, from the kernel's link to it (which
// follows every symbolic link to the real file), or from SDL where /proc is
// not mounted. Empty when neither knows.
std::string programFolder() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length > 0) {
    const std::string file(path, static_cast<size_t>(length));
    const size_t slash = file.rfind('/');
    if (slash != std::string::npos) return slash == 0 ? "/" : file.substr(0, slash);
  }
  char* const base = SDL_GetBasePath();
  if (!base) return std::string();
  const std::string folder(base);
  SDL_free(base);
  return folder;
}

}  // namespace

bool sysEnterGameFolder() {
  const std::string folder = programFolder();
  if (folder.empty()) {
    std::fprintf(stderr, "nyxarion2: could not find the program's own folder; looking for the data in the current one\n");
    return false;
  }
  if (chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "nyxarion2: could not enter the game folder %s (%s); looking for the data in the current one\n",
                 folder.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}
