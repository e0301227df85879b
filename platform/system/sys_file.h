// The game's own files (settings, high scores), read and replaced whole.
// They are written so that a crash, a kill or a power cut at any moment
// leaves either the old file or the new one on the disk, never a part of one
// or none.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// What reading one of the game's files found. Only "no such file" means
// there is none: a file that is there but cannot be read (no permission, a
// disk error, a folder, a pipe or a device in its place) must not be taken
// for a missing one and written over.
enum SysFileRead {
  SF_READ,        // the bytes, as far as the limit
  SF_MISSING,     // no file of that name
  SF_UNREADABLE,  // something is there that could not be read; the reason says what
};
// Which file a read found, enough to tell later whether another process has
// put a file of its own in its place, or written into it, since: the same
// file keeps its device, number, size and times.
struct SysFileStamp {
  bool present = false;  // false: there was no file
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
};
// Reads the file at `path`, at most `limit` bytes. Only a regular file (or
// one a link leads to) is read; anything else is left unread, so that a named
// pipe or a device never holds the game up. On SF_UNREADABLE, `reason` is a
// short text for a message: the system's ("Permission denied"), or what is
// there ("it is a directory", "it is a named pipe", "it is a device", "it is
// a socket", "it is not a regular file"). `stamp`, when given, tells the file
// read (on SF_READ) or that there was none (on SF_MISSING).
SysFileRead sysReadFile(const char* path, std::string& bytes, std::string& reason, size_t limit = SIZE_MAX,
                        SysFileStamp* stamp = nullptr);

// Writes `bytes` to a temporary file beside `path`, flushes it to the disk
// and renames it over `path`, then flushes the folder, so that the rename
// itself is on the disk. The new file keeps the old one's permissions; when
// `path` is a symbolic link, the file it leads to is the one replaced and the
// link stays. False when a step fails: `path` is then as it was (unless only
// the folder's flush failed), no temporary is left, and errno says why;
// `failedPath`, when given, names what failed for a message: `path`, or the
// temporary when what is at its name cannot be removed (a directory).
bool sysReplaceFile(const char* path, const std::string& bytes, std::string* failedPath = nullptr);
// What a save that merges with the file came to.
enum SysReplace {
  SR_REPLACED,  // the new file is in place
  SR_FAILED,    // as sysReplaceFile's false: errno says why
  SR_CHANGED,   // another process saved the file since it was read: nothing written, read it again
  SR_KEPT,      // the new file is in place, but what it took the place of was saved by another process since
                // the read: that file is kept aside (SysMergeRound::kept), to be read, merged and saved again
};
// What a save that merges with the file carries from one try to the next.
// Where the file system can swap two names in one step, the new file goes in
// by a swap with the file in place, which the save then looks at: so no
// other process's save is ever written over, even one made a moment before.
struct SysMergeRound {
  std::string kept;      // where another process's file waits to be merged; empty when none
  SysFileStamp placed;   // the file this save put in place last
};
// As sysReplaceFile, but only over the file `read` stamped (or, when there
// was none, while there is still none); when `round` keeps a file, only over
// the file the last try put in place, and once the new file is in place the
// kept one is removed (its rows are in the new one). Where the file system
// can swap two names, the file the new one took the place of is looked at:
// one saved since by another process is kept aside (SR_KEPT). Elsewhere (a
// swap refused: NFS, some FUSE file systems, a sandbox that refuses the call)
// the file is looked at just before a plain rename, as fresh as the read,
// and another process's save gives SR_CHANGED; one saved between that look
// and the rename is still replaced: that window is a few system calls wide.
SysReplace sysReplaceFileIfUnchanged(const char* path, const std::string& bytes, const SysFileStamp& read,
                                     SysMergeRound& round, std::string* failedPath = nullptr);
// Puts a file that `round` keeps back in place of the file this save put
// there, for a save that stops without merging it: the file is left as the
// other process saved it. errno stays the stopped save's reason.
void sysGiveBackKept(const char* path, SysMergeRound& round);
// The folder that holds `path` ("." for a bare name).
std::string sysFolderOf(const char* path);
// The temporary that sysReplaceFile writes for a file that is no link (its
// own to this process, so two games in one folder do not write into each
// other's). A merged save writes a second one (the name with "-2" added)
// while the first holds a file kept aside.
std::string sysReplacementName(const char* path);
// Removes the temporaries that saves of `path` left behind when their
// process was killed during the save: those of processes that are gone, and
// any of this process's own number (of an earlier process that had it). Run
// at start-up, before this process saves anything.
void sysRemoveStaleReplacements(const char* path);

// Keeps other processes out of one save of a file that is read, merged with
// what this process holds and written back: a second process asking for it
// waits until the first has renamed its file into place. The lock (an
// advisory one, which only the game's own saves ask for) is on the folder
// where the file lives, after its links as sysReplaceFile follows them, not
// on a lock file of its own: a folder leaves no name behind among the
// player's files, and no link planted in the place of a lock file can turn it
// elsewhere. The system lets it go when its process ends, however it ends;
// a process forked while it is held (a box's) closes its copy at once, so it
// never keeps the lock after this process lets it go.
struct SysSaveLock;
// Waits at most `waitMs` for a process holding it. Null, with `reason` a
// short text for a message, when it cannot be had: the file system keeps no
// such locks, or it was not let go in time.
SysSaveLock* sysLockForSave(const char* path, int waitMs, std::string& reason);
// Lets it go; null is nothing to let go.
void sysUnlockSave(SysSaveLock* lock);
