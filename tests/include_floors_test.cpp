// The code's folders stand as floors, each including only the ones below it
// (the README's Layout). The build would take an include up a floor without a
// word, so this reads every include of the code and names each that runs up
// one. tools/, tests/ and bench/ build on the whole game and may include any
// of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// From the ground floor up.
const char* const kFloors[] = {"core", "platform/system", "platform", "render", "audio",
                               "world", "net",             "frontend", "game"};
constexpr int kFloorCount = static_cast<int>(std::size(kFloors));
const char* const kAboveTheGame[] = {"tools", "tests", "bench"};
constexpr int kNoFloor = -1;

bool under(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// The floor of a path from the source root: its deepest floor folder.
int floorOf(const std::string& path) {
  int floor = kNoFloor;
  size_t matched = 0;
  for (int i = 0; i < kFloorCount; ++i) {
    const std::string folder = kFloors[i];
    if (under(path, folder) && folder.size() > matched) {
      floor = i;
      matched = folder.size();
    }
  }
  for (const char* top : kAboveTheGame)
    if (under(path, top)) floor = kFloorCount;
  return floor;
}

std::string floorName(int floor) {
  if (floor == kNoFloor) return "no floor";
  return floor == kFloorCount ? "above the game" : kFloors[floor];
}

struct Include {
  std::string name;  // empty for a line that is no include
  bool angled = false;
};

// The name of an #include line, "quoted" or <angled>.
Include includeOf(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return {};
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return {};
  const bool angled = line[i] == '<';
  const size_t end = line.find(angled ? '>' : '"', i + 1);
  if (end == std::string::npos) return {};
  return {line.substr(i + 1, end - i - 1), angled};
}

// An include's name looked for from `folder` (a path from the source root),
// as a path from the root with its `.` and `..` taken out: <world/../net/x.h>
// is net/x.h. "" when it climbs out of the root, where nothing is ours.
std::string fromRoot(const fs::path& folder, const std::string& name) {
  const fs::path path = (folder / name).lexically_normal();
  return path.empty() || *path.begin() == ".." ? "" : path.generic_string();
}

// Where the compiler takes an include from, as a path from the source root,
// or "" for a header of the system. A quoted name is taken beside the
// including file when it is there, else from the root (on the include path),
// and is ours either way. An angled name is looked for on the include path
// alone: from the root when it names a file there under one of our folders
// (<net/state.h>), else from the system (<vector>, <SDL2/SDL.h>, <net/if.h>).
std::string targetOf(const fs::path& root, const fs::path& includer, const Include& include) {
  const std::string named = fromRoot("", include.name);
  if (include.angled) return !named.empty() && floorOf(named) != kNoFloor && fs::exists(root / named) ? named : "";
  const std::string beside = fromRoot(includer.parent_path(), include.name);
  return !beside.empty() && fs::exists(root / beside) ? beside : named;
}

struct Scan {
  int files = 0;
  std::vector<std::string> upward;  // "file:line includes name (floor above floor)"
};

// Every include of the floors' files under `root` that names a higher floor
// or, quoted, a folder that is none.
Scan scanFloors(const fs::path& root) {
  Scan scan;
  std::set<fs::path> seen;
  for (const char* folder : kFloors) {
    if (!fs::is_directory(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp" && extension != ".inc")) continue;
      if (!seen.insert(entry.path()).second) continue;  // platform/ holds platform/system/
      ++scan.files;
      const fs::path relative = entry.path().lexically_relative(root);
      const int floor = floorOf(relative.generic_string());
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        const Include include = includeOf(line);
        if (include.name.empty()) continue;
        const std::string target = targetOf(root, relative, include);
        if (target.empty()) continue;
        const int targetFloor = floorOf(target);
        if (targetFloor != kNoFloor && targetFloor <= floor) continue;
        scan.upward.push_back(relative.generic_string() + ":" + std::to_string(number) + " includes " + include.name +
                              " (" + floorName(targetFloor) + ", above " + floorName(floor) + ")");
      }
    }
  }
  return scan;
}

TEST(IncludeFloors, TheCodeKeepsItsFloors) {
  const Scan scan = scanFloors(fs::path(NX2_FIXTURES) / ".." / "..");
  EXPECT_GT(scan.files, 150) << "the scan did not find the code";
  for (const std::string& include : scan.upward) ADD_FAILURE() << include;
}

// A tree of one include a file: those up a floor, however written, are named.
TEST(IncludeFloors, AnIncludeUpAFloorIsNamed) {
  struct Case {
    const char* file;
    const char* text;
    bool upward;
  };
  const Case cases[] = {
      {"render/hud_call.cpp", "#include \"frontend/hud.h\"", true},
      {"platform/system/keys.cpp", "#include \"platform/input.h\"", true},  // a floor inside a folder
      {"core/spaced.h", "  #  include \"world/players.h\"  // why", true},
      {"net/tested.cpp", "#include \"tests/world/enemy_world.h\"", true},
      {"world/nearby.cpp", "#include \"../frontend/hud.h\"", true},
      {"audio/odd.cpp", "#include \"scripts/odd.h\"", true},  // no floor at all
      {"platform/file.cpp", "#include \"platform/system/sys_file.h\"", false},
      {"world/meshes_call.cpp", "#include \"render/meshes.h\"", false},
      {"world/own.cpp", "#include \"world/own.h\"", false},
      {"render/models/ship.cpp", "#include \"shapes.h\"", false},  // beside it
      {"frontend/note.cpp", "// #include \"game/app.h\"", false},
      {"frontend/system.cpp", "#include <SDL2/SDL.h>", false},
      {"game/top.cpp", "#include \"frontend/hud.h\"", false},
      // Angled: ours from the source root on the include path, the rest the system's.
      {"world/tracks.cpp", "#include <net/state.h>", true},
      {"audio/pointed.h", "#include  <frontend/hud.h>", true},
      {"render/helper.cpp", "#include <tests/world/enemy_world.h>", true},
      {"world/down.cpp", "#include <render/meshes.h>", false},
      {"frontend/standard.cpp", "#include <vector>", false},
      {"platform/system/sys_window.cpp", "#include <SDL.h>", false},
      {"platform/system/sys_socket.cpp", "#include <net/if.h>", false},  // the system's, not the net floor
      {"audio/stream.cpp", "#include <vorbis/vorbisfile.h>", false},
      // Read with `.` and `..` resolved, as the compiler opens them.
      {"world/through.cpp", "#include <world/../net/state.h>", true},
      {"world/through_quoted.cpp", "#include \"world/../net/state.h\"", true},
      {"world/dotted.cpp", "#include <./net/./state.h>", true},
      {"world/back_down.cpp", "#include <frontend/../render/meshes.h>", false},
      {"world/back_down_quoted.cpp", "#include \"frontend/../render/meshes.h\"", false},
      {"world/quoted_nowhere.cpp", "#include \"world/../scripts/odd.h\"", true},  // no floor at all
      // Out of the source root is not ours, whatever floor name it passes.
      {"world/out.cpp", "#include <net/../../net/state.h>", false},
      {"world/out_quoted.cpp", "#include \"../../net/state.h\"", false},
  };
  // The source root in a folder of its own, beside a header outside it.
  const TempFolder folder("nx2-include-floors");
  const fs::path root = folder.path() / "source";
  fs::create_directories(folder.path() / "net");
  std::ofstream(folder.path() / "net" / "state.h") << "#pragma once\n";
  for (const Case& c : cases) {
    fs::create_directories((root / c.file).parent_path());
    std::ofstream(root / c.file) << "// one include\n" << c.text << "\n";
  }
  const char* const headers[] = {"render/models/shapes.h", "frontend/hud.h", "net/state.h", "render/meshes.h",
                                 "tests/world/enemy_world.h"};
  for (const char* header : headers) {
    fs::create_directories((root / header).parent_path());
    std::ofstream(root / header) << "#pragma once\n";
  }
  const Scan scan = scanFloors(root);

  EXPECT_EQ(scan.files, static_cast<int>(std::size(cases)) + 4);  // tests/ is not scanned
  for (const Case& c : cases) {
    int named = 0;
    for (const std::string& include : scan.upward) named += include.rfind(std::string(c.file) + ":2 ", 0) == 0;
    EXPECT_EQ(named, c.upward ? 1 : 0) << c.file << ": " << c.text;
  }
  EXPECT_EQ(scan.upward.front(), "core/spaced.h:2 includes world/players.h (world, above core)");
}

}  // namespace
