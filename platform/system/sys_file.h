// Files replaced whole: the game's own files (settings, high scores) are
// written so that a crash, a kill or a power cut at any moment leaves either
// the old file or the new one on the disk, never a part of one or none.
#pragma once
#include <string>

// Writes `bytes` to a temporary file beside `path`, flushes it to the disk
// and renames it over `path`. False when a step fails: `path` is then as it
// was, no temporary is left, and errno says why.
bool sysReplaceFile(const char* path, const std::string& bytes);
// The temporary that sysReplaceFile writes for `path` (its own to this
// process, so two games in one folder do not write into each other's).
std::string sysReplacementName(const char* path);
