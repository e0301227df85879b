#!/usr/bin/env bash
# Installs what the game and its tests need, builds, and runs every test; then
# the network thread and lock tests and an online run under ThreadSanitizer,
# the test programs and a run to game over under AddressSanitizer with
# UndefinedBehaviorSanitizer, and each fuzz target for a short fixed time,
# each in a build of its own. Each step prints the minutes it took.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --tests
jobs="$(nproc)"
step_start=$SECONDS
step_done() {
  echo "== $1: $(((SECONDS - step_start) / 60)) min $(((SECONDS - step_start) % 60)) s (all so far: $((SECONDS / 60)) min)"
  step_start=$SECONDS
}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
step_done "main build"
(cd build && ctest --output-on-failure -j"$jobs")
step_done "main tests"

# The sanitizer builds keep line tables only (-g1): their reports still give
# each frame's function, file and line, and the compiler does a fifth less work.
sanitizer_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
cmake -S . -B build-tsan "${sanitizer_flags[@]}" -DNX2_TSAN=ON -DNX2_ASSETS_FROM="$PWD/build/game/Data"
cmake --build build-tsan -j"$jobs" --target nx2_nettests nyxarion2 nx2_screen_grab
step_done "ThreadSanitizer build"
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --output-on-failure -j"$jobs" -L tsan)
step_done "ThreadSanitizer tests"

# With Clang, as the fuzz build. The options let the preloaded Mesa libraries
# (see tests/CMakeLists.txt) load before the sanitizer's runtime, give each
# undefined-behaviour report its stack, and name the leaks of the libraries SDL
# brings in a suppressions file; nothing of the game's own is suppressed.
cmake -S . -B build-asan "${sanitizer_flags[@]}" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DNX2_ASAN=ON -DNX2_ASSETS_FROM="$PWD/build/game/Data"
cmake --build build-asan -j"$jobs" --target nx2_tests nx2_nettests nx2_gltests nyxarion2 nx2_screen_grab
step_done "AddressSanitizer build"
lsan_options="suppressions=$PWD/tests/lsan_libraries.supp"
(cd build-asan && ASAN_OPTIONS="verify_asan_link_order=0" UBSAN_OPTIONS="print_stacktrace=1" \
  LSAN_OPTIONS="$lsan_options" ctest --output-on-failure -j"$jobs" -L asan)
step_done "AddressSanitizer tests"

cmake -S . -B build-fuzz "${sanitizer_flags[@]}" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DNX2_FUZZ=ON -DNX2_BUILD_TESTS=OFF
cmake --build build-fuzz -j"$jobs" --target nx2_fuzz_scripts nx2_fuzz_net_server nx2_fuzz_net_client
step_done "fuzz build"
(cd build-fuzz && ctest --output-on-failure -j"$jobs" -L fuzz)
step_done "fuzz runs"
