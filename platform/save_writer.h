// The disk writes of the game's saves, off the main thread. A save's bytes
// are composed where it is asked for, under the world lock and in a moment
// (or, for a file merged with what is on the disk, at its turn on the
// writer's thread); the writer thread then takes them to the disk
// (temporary, flush, rename, folder flush), which on a slow or busy disk
// takes a good part of a second, while the frames go on. Saves are written
// one at a time in the order they were handed over, so a later save of a
// file is never overtaken by an earlier one.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/system/sys_file.h"

// One file of a save, replaced whole (see sysReplaceFile).
struct FileSave {
  std::string path;
  std::string bytes;
};

// Hands a save to the writer and returns at once. `what` ("the settings")
// names it on standard error when it fails, with the file and the reason,
// and is handed back by takeFailedSaves. Until the writer has started, and
// once it has stopped, the save is written at once on the calling thread.
void saveInBackground(const char* what, std::vector<FileSave> files);
// A save whose bytes are made where they are written, at its turn on the
// writer's thread (a file merged with what another process wrote into it
// meanwhile). `write` writes it and says whether it did; when it did not, it
// names the file that failed in `failedPath`, with errno saying why, or
// leaves `failedPath` empty when it has said why itself. It must not wait for
// the world lock: the saves at the end of a session are asked for holding it.
using SaveWrite = std::function<bool(std::string& failedPath)>;
void saveInBackground(const char* what, SaveWrite write);

// A save of a file that another copy of the game in the folder may save as
// well, merged with what it holds: `compose` is handed the file as it is at
// the save's turn (`present` false when there is none; at most `limit`
// bytes) and gives the bytes to write, or false to stop the save (naming the
// file that failed in `failedPath`, as a SaveWrite does). From the read to
// the rename no other copy's save of it runs (a lock on the folder, waited
// for 10 s at most; a file system without such locks, or a copy that keeps
// it longer, is said once for each folder on standard error and the save
// goes on without it). Either way no other process's save is written over
// (see sysReplaceFileIfUnchanged): one made since the read is read, merged
// with and saved again, a few times at most, and then the save fails,
// saying so.
// A file that cannot be read is not written over: false, said as
// sayHeldBack does. Runs on the calling thread; `what` names the save.
using MergeCompose =
    std::function<bool(bool present, const std::string& onDisk, std::string& merged, std::string& failedPath)>;
bool writeMergedFile(const char* what, const char* path, size_t limit, const MergeCompose& compose,
                     std::string& failedPath);
// How long a merged save waits for the lock: 10 s unless set (a test of two
// copies sets it shorter).
void setMergedSaveLockWait(int waitMs);

// The `what` of each save that failed since the last call, oldest first: the
// main thread says so on screen.
std::vector<const char*> takeFailedSaves();

// A file that is there but could not be read at its load: what it holds is
// the player's, whoever can read it, so no save of this session writes over
// it. Said on standard error, with `what` ("the settings") in force at their
// defaults. Called at each load: a file read (or missing) is released.
void holdBackSaves(const char* what, const char* path, const std::string& reason);
void releaseSaves(const char* path);
// Why saves of `path` are held back; null when they go ahead.
const char* heldBackReason(const char* path);
// Says on standard error that a save of `what` to `path` is not made, and
// why; always false, for the save that returns it.
bool sayHeldBack(const char* what, const char* path, const std::string& reason);

// Starts the writer thread; without it (it could not start) saves are
// written on the thread that asks for them, as before.
void startSaveWriter();
// Waits until every save handed over so far is on the disk, or failed.
void waitForSaves();
// Waits for every save handed over, then ends the writer thread: the end of
// a session loses nothing that was saved. A wait of more than a second is
// said on standard error (see sysSayWaitAndEndOnQuitSignal); from the moment
// the last save is done, a quit signal ends the game with the exit's
// status (see sysSavesDoneEndOnQuitSignal). What failed is in takeFailedSaves.
void stopSaveWriter();
