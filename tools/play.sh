#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it from its game folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --play
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNX2_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)" --target nyxarion2
cd build/game
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the game under Xvfb (a virtual screen you cannot see)."
  exec xvfb-run -a -s "-screen 0 1024x768x24" ./nyxarion2
fi
exec ./nyxarion2
