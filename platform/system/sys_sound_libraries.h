// The sound libraries' own messages on a machine without a sound card.
#pragma once

// On a machine with no sound card, where the game says in one line that audio
// is disabled, quietens what alsa-lib and OpenAL Soft would print about the
// card they cannot find. With a card nothing changes, so a real audio error
// still shows. Call before the audio thread starts: it may set OpenAL Soft's
// log level in the environment, read when the library first opens a device.
void sysQuietSoundLibrariesWithoutCard();
