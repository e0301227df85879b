// Whether a folder's file system swaps two names in one step (renameat2's
// RENAME_EXCHANGE), which a save needs to write over no other save: a
// preload, a sandbox or the file system itself may refuse it.
#pragma once
#include <fcntl.h>
#include <stdio.h>

#include <filesystem>
#include <fstream>

inline bool namesSwap(const std::filesystem::path& folder) {
  const std::filesystem::path a = folder / "swap-a", b = folder / "swap-b";
  std::ofstream(a).put('a');
  std::ofstream(b).put('b');
  const bool swapped = ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
  std::filesystem::remove(a);
  std::filesystem::remove(b);
  return swapped;
}
