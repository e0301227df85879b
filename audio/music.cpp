#include "audio/music.h"

int32_t musicActive = 0;
void initMusicStream() {}
