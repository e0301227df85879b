// The game folder: the folder of the program's own file, where its data lies
// and where it keeps the files it writes.
#pragma once

// Makes the game folder the working folder, so that the game finds its data
// and keeps its files there from whatever folder it was started. False, with
// a line on standard error, when the folder cannot be found or entered; the
// working folder is then left as it was.
bool sysEnterGameFolder();
