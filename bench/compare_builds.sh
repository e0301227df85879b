#!/bin/bash
# Runs the frame-time benchmark of two builds alternately, round after round,
# and prints each round's figures and the ratios new / old (medians over the
# rounds). Our machines differ threefold; only figures taken side by side in
# one run are held against each other.
#
#   bench/compare_builds.sh OLD_BUILD NEW_BUILD [--rounds N] [nx2_bench options...]
#
# OLD_BUILD and NEW_BUILD are build folders (each holds bench/nx2_bench and its
# staged game). The options go to both benchmarks unchanged; LP_NUM_THREADS
# and the other library variables reach both from the environment.
set -euo pipefail

usage() {
  echo "usage: $0 OLD_BUILD NEW_BUILD [--rounds N] [nx2_bench options...]" >&2
  exit 2
}
[ $# -ge 2 ] || usage
OLD=$1 NEW=$2
shift 2
ROUNDS=3
if [ "${1:-}" = "--rounds" ]; then
  ROUNDS=${2:?--rounds needs a number}
  shift 2
fi
case "$ROUNDS" in '' | *[!0-9]* | 0) usage ;; esac
for build in "$OLD" "$NEW"; do
  [ -x "$build/bench/nx2_bench" ] || { echo "$build/bench/nx2_bench is not there" >&2; exit 1; }
done

LOG=$(mktemp -d /tmp/nx2-compare.XXXXXX)
trap 'rm -rf "$LOG"' EXIT

# One figure from a benchmark report: "processor", "median" or "p99", in ms.
figure() {
  case "$1" in
    processor) awk '/^processor time/ {print $3}' "$2" ;;
    median) awk '/^median/ {print $2}' "$2" ;;
    p99) awk '/^99th percentile/ {print $3}' "$2" ;;
  esac
}

median_of() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

declare -A values
echo "round  build  processor ms/frame  median ms  p99 ms"
for round in $(seq "$ROUNDS"); do
  for side in old new; do
    build=$OLD
    [ "$side" = new ] && build=$NEW
    report="$LOG/$side.$round.txt"
    "$build/bench/nx2_bench" "$@" >"$report" 2>"$LOG/$side.$round.err" ||
      { cat "$LOG/$side.$round.err" >&2; echo "the $side benchmark failed" >&2; exit 1; }
    line=$(printf '%5s  %5s' "$round" "$side")
    for name in processor median p99; do
      value=$(figure "$name" "$report")
      values[$side.$name]="${values[$side.$name]:-} $value"
      line="$line  $(printf '%10s' "$value")"
    done
    echo "$line"
  done
done

echo
echo "ratios new / old (medians over $ROUNDS rounds${LP_NUM_THREADS:+, LP_NUM_THREADS=$LP_NUM_THREADS}):"
for name in processor median p99; do
  old=$(echo "${values[old.$name]}" | median_of)
  new=$(echo "${values[new.$name]}" | median_of)
  awk -v n="$name" -v o="$old" -v w="$new" 'BEGIN {printf "  %-10s %8.2f -> %8.2f ms  ratio %.2f\n", n, o, w, w / o}'
done
