#!/usr/bin/env bash
# Builds the game, the host library and the reference server, starts the server on loopback
# and runs the game against it. Options are passed on to the app, for example:
#   scripts/play.sh                              sign in as a guest and open the knife game
#   scripts/play.sh --scene Gallery              any other scene by name
#   scripts/play.sh --headless --frames 300 --scene GameScene --screenshot level1.png
# The server keeps its store in $WOODSPIN_PLAY_DATA (default build/play-server), so the
# account and its gems survive from one run to the next. The server stops with the app.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
JOBS=${JOBS:-$(nproc)}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$JOBS" --target woodspin woodspin-server

args=("$@")
# A player who names no scene gets the game.
scene_given=0
for a in "${args[@]}"; do
  [ "$a" = "--scene" ] && scene_given=1
done
[ "$scene_given" = 1 ] || args=(--scene GameScene "${args[@]}")
for a in "${args[@]}"; do
  if [ "$a" = "--headless" ]; then
    export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
    export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  fi
done

data=${WOODSPIN_PLAY_DATA:-build/play-server}
mkdir -p "$data"
log=$(mktemp)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -f "$log"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Port 0: the server takes a free port and says which on its first line.
build/server/woodspin-server serve --port 0 --listen 127.0.0.1 --data "$data" >"$log" 2>&1 &
server_pid=$!
url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's|^listening on \(http://[0-9.]*:[0-9]*/\)$|\1|p' "$log" | head -n 1)
  [ -n "$url" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ -z "$url" ]; then
  echo "play.sh: the server did not start:" >&2
  cat "$log" >&2
  exit 1
fi
echo "play.sh: server at $url (store in $data)" >&2

status=0
build/app/woodspin --server "$url" "${args[@]}" || status=$?
exit "$status"
