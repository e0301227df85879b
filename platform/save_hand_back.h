// What a merged save found in the file, handed back to the main thread. A
// save merged with the file at its turn (see writeMergedFile) is composed on
// the writer's thread, and what it took in from the file (another copy's
// progress, its rows) belongs in the game as well; but the game's state is
// the main thread's. So the save posts how to take it, and the main thread
// takes what is posted once a frame.
#pragma once
#include <functional>

// Takes what a save found into the game, on the main thread; false leaves it
// posted for a later frame (the game cannot take it yet).
using SavedMerge = std::function<bool()>;

// From any thread: what the newest save of `what` ("the settings") found. It
// takes the place of what an earlier save of `what` posted and is not yet
// taken: the newer one holds all of it.
void postSavedMerge(const char* what, SavedMerge take);
// Takes what every save posted; the main thread calls it every frame.
void takeSavedMerges();
// Takes what the saves of `what` posted, and no other's: a save made on the
// calling thread takes what it found at once.
void takeSavedMerge(const char* what);
// Forgets what the saves of `what` posted: a load of the file makes it stale.
void dropSavedMerge(const char* what);
