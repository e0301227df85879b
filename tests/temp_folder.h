// Folders of a test's own in the system's temporary folder. Each is made new
// under a name no other run can hold (mkdtemp), so two test runs side by side
// never share or remove each other's files, and it goes, with all in it, when
// the test is done.
#pragma once
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

class TempFolder {
 public:
  // `prefix` names the folder for whoever finds it left by a crash.
  explicit TempFolder(const std::string& prefix) {
    const std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    dir = name.data();
  }
  ~TempFolder() {
    std::error_code ignored;  // a destructor cannot fail the test; what stays is only litter
    std::filesystem::remove_all(dir, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return dir; }

 private:
  std::filesystem::path dir;
};

// A temporary folder as the working folder while it lives: the game reads and
// writes its files (the settings, the scores) by names relative to it, so
// what a test saves stays out of the folder the tests were started in, which
// may be a checkout or a player's game folder.
class TempWorkingFolder : public TempFolder {
 public:
  explicit TempWorkingFolder(const std::string& prefix)
      : TempFolder(prefix), previous(std::filesystem::current_path()) {
    std::filesystem::current_path(path());
  }
  ~TempWorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
  }

 private:
  std::filesystem::path previous;
};
