#!/usr/bin/env bash
# A crash of the running game writes its signal and a backtrace to standard
# error, and the process still ends by that signal, as the system's default
# action (and its core dump) expects.
source "$(dirname "$0")/lib.sh"
make_game_folder
start_display
default_settings

for case in "SEGV 139" "ABRT 134"; do
  read -r signal status <<<"$case"
  start_game
  wait_window >/dev/null || fail "no window"
  kill -"$signal" "$GAME_PID"
  wait_exit 60
  [ "$EXIT_STATUS" = "$status" ] || fail "SIG$signal ended the game with status $EXIT_STATUS, not $status"
  grep -qx "nyxarion2: crashed on SIG$signal; backtrace:" "$GAME_LOG" || fail "no crash report for SIG$signal"
  # The backtrace: the frames below the report's line, with their addresses.
  frames=$(sed -n '/crashed on/,$p' "$GAME_LOG" | grep -cE '\[0x[0-9a-f]+\]$' || true)
  [ "$frames" -ge 3 ] || fail "SIG$signal: a backtrace of $frames frames"
done
echo "crash report: ok"
