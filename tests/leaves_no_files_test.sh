#!/bin/bash
# The logic tests, run whole in an empty folder, leave nothing there nor in
# the temporary folder: what a test saves (the settings file, the scores)
# belongs in a folder of its own. Run by hand in a checkout or a game folder,
# they would otherwise leave an untracked file or write over a player's own.
# Their temporary folder has a long name, as a per-user one may: a path made
# from it must still fit where its length is bounded (a socket's name).
#
#   leaves_no_files_test.sh TESTS   TESTS: the logic test program
set -euo pipefail
TESTS=$(realpath "${1:?the logic test program}")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/nx2-leaves-no-files.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
TEMP=a-temporary-folder-named-at-length-as-some-desktops-have
mkdir "$WORK/run" "$WORK/$TEMP"

status=0
(cd "$WORK/run" && TMPDIR="$WORK/$TEMP" "$TESTS" >"$WORK/tests.log" 2>&1) || status=$?
left=$(cd "$WORK" && find run "$TEMP" -mindepth 1 | sort)
if [ -n "$left" ]; then
  echo "the logic tests left behind:"
  echo "$left"
fi
if [ "$status" -ne 0 ]; then
  echo "the logic tests failed (exit $status), so some may not have run:"
  tail -n 40 "$WORK/tests.log"
fi
[ -z "$left" ] && [ "$status" -eq 0 ]
