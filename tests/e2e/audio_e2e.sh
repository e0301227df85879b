#!/usr/bin/env bash
# What a player hears at the title: the menu theme plays through the sound
# device (recorded by OpenAL Soft's wave backend), "Music=Off" silences it,
# and with no sound device the game still runs and ends cleanly.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display

# Records what the game plays into $WORK/$1 for about $2 seconds.
record_title() {
  local wav="$WORK/$1"
  printf '[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n[wave]\nfile = %s\n' \
    "$wav" >"$WORK/al.conf"
  GAME_AUDIO="ALSOFT_CONF=$WORK/al.conf"
  start_game
  wait_window >/dev/null || fail "no window"
  sleep "$2"
  quit_cleanly
  [ -s "$wav" ] || fail "nothing was recorded"
}

stat_of() { sox "$WORK/$1" -n stat 2>&1 | awk -v k="$2" '$0 ~ k {print $NF}'; }
above() { awk -v a="$1" -v b="$2" 'BEGIN {exit !(a > b)}'; }

default_settings
record_title music.wav 5
length=$(stat_of music.wav 'Length')
rms=$(stat_of music.wav 'RMS +amplitude')
above "$length" 3 || fail "the recording is only ${length}s long"
above "$rms" 0.01 || fail "the menu theme is silent (RMS $rms)"
# Both channels carry the stereo mix.
right=$(sox "$WORK/music.wav" -n remix 2 stat 2>&1 | awk '/RMS +amplitude/ {print $NF}')
above "$right" 0.005 || fail "the right channel is silent (RMS $right)"

default_settings
set_setting_line 13 "Music=Off"
record_title quiet.wav 4
peak=$(stat_of quiet.wav 'Maximum amplitude')
above 0.002 "$peak" || fail "Music=Off still plays (peak $peak)"
[ "$(settings_line 13)" = "Music=Off" ] || fail "the music setting was not kept: $(settings_line 13)"

default_settings
GAME_AUDIO="ALSOFT_DRIVERS=no_such_backend"
start_game
wait_window >/dev/null || fail "no window without a sound device"
sleep 1
quit_cleanly 30 "without a sound device"
[ "$(grep -c 'audio is disabled' "$GAME_LOG")" = 1 ] || fail "expected one line saying audio is disabled"

# No sound card, and the sound library left to its own defaults as on a
# player's machine: the game's one line, and nothing from alsa-lib or OpenAL
# Soft about the card they cannot find.
if ls /dev/snd/pcmC*p >/dev/null 2>&1; then
  echo "note: this machine has a sound card; the start without one is not tried"
else
  GAME_AUDIO=""
  start_game
  wait_window >/dev/null || fail "no window without a sound card"
  quit_cleanly 30 "without a sound card"
  [ "$(grep -c 'audio is disabled' "$GAME_LOG")" = 1 ] || fail "no card: expected one line saying audio is disabled"
  ! grep -E '^(ALSA lib|AL lib)' "$GAME_LOG" || fail "no card: the sound libraries printed their own messages"
fi
echo "audio: ok"
