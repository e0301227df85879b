#include "platform/system/sys_sound_libraries.h"

#include <alsa/asoundlib.h>

#include <cstdlib>

namespace {

void ignoreAlsaMessage(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                       const char* /*format*/, ...) {}

bool haveSoundCard() {
  int card = -1;
  return snd_card_next(&card) == 0 && card >= 0;
}

}  // namespace

void sysQuietSoundLibrariesWithoutCard() {
  if (haveSoundCard()) return;
  // OpenAL Soft loads alsa-lib at run time; this is the same library, so its
  // messages go through our handler too.
  snd_lib_error_set_handler(ignoreAlsaMessage);
  // OpenAL Soft has no call for its log level; a level the player chose stays.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
}
