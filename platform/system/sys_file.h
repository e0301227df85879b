// Files replaced whole: the game's own files (settings, high scores) are
// written so that a crash, a kill or a power cut at any moment leaves either
// the old file or the new one on the disk, never a part of one or none.
#pragma once
#include <string>

// Writes `bytes` to a temporary file beside `path`, flushes it to the disk
// and renames it over `path`, then flushes the folder, so that the rename
// itself is on the disk. The new file keeps the old one's permissions; when
// `path` is a symbolic link, the file it leads to is the one replaced and the
// link stays. False when a step fails: `path` is then as it was (unless only
// the folder's flush failed), no temporary is left, and errno says why.
bool sysReplaceFile(const char* path, const std::string& bytes);
// The temporary that sysReplaceFile writes for a file that is no link (its
// own to this process, so two games in one folder do not write into each
// other's).
std::string sysReplacementName(const char* path);
// Removes the temporaries that saves of `path` left behind when their
// process was killed during the save: those of processes that are gone, and
// any of this process's own number (of an earlier process that had it). Run
// at start-up, before this process saves anything.
void sysRemoveStaleReplacements(const char* path);
