#!/usr/bin/env bash
# Installs what the game and its tests need, builds, and runs every test; then
# the network thread and lock tests and an online run under ThreadSanitizer and each fuzz target
# for a short fixed time, each in a build of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --tests
jobs="$(nproc)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNX2_TSAN=ON
cmake --build build-tsan -j"$jobs" --target nx2_nettests nyxarion2
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --output-on-failure -L tsan)

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DNX2_FUZZ=ON -DNX2_BUILD_TESTS=OFF
cmake --build build-fuzz -j"$jobs" --target nx2_fuzz_scripts nx2_fuzz_net_server nx2_fuzz_net_client
(cd build-fuzz && ctest --output-on-failure -j"$jobs" -L fuzz)
