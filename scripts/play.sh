#!/usr/bin/env bash
# Builds the game and runs it. Options are passed on to the app (for example --headless,
# --frames N, --screenshot FILE, --scene NAME).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
JOBS=${JOBS:-$(nproc)}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$JOBS" --target woodspin

args=("$@")
for a in "${args[@]}"; do
  if [ "$a" = "--headless" ]; then
    export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
    export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  fi
done
exec build/app/woodspin "${args[@]}"
