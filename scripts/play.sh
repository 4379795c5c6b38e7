#!/usr/bin/env bash
# Builds the game, the host library, the reference server and the providers service (the
# simulated ad network and sign-in providers), starts the server and the providers on loopback
# and runs the game against them. Options are passed on to the app, for example:
#   scripts/play.sh                              the start-up scene, sign-in, then the main menu
#   scripts/play.sh --scene Gallery              any other scene by name
#   scripts/play.sh --headless --frames 300 --screenshot start.png
# The server keeps its store in $WOODSPIN_PLAY_DATA (default build/play-server), so the
# account and its gems survive from one run to the next. Both services stop with the app.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
JOBS=${JOBS:-$(nproc)}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$JOBS" --target woodspin woodspin-server woodspin-providers

args=("$@")
for a in "${args[@]}"; do
  if [ "$a" = "--headless" ]; then
    export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
    export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  fi
done

data=${WOODSPIN_PLAY_DATA:-build/play-server}
mkdir -p "$data"
log=$(mktemp)
providers_log=$(mktemp)
server_pid=""
providers_pid=""
stop() {
  if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}
cleanup() {
  stop "$providers_pid"
  stop "$server_pid"
  rm -f "$log" "$providers_log"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Waits for "listening on http://ADDR:PORT/" in the log $1 of process $2; prints the URL.
wait_for_url() {
  local url=""
  for _ in $(seq 1 100); do
    url=$(sed -n 's|^listening on \(http://[0-9.]*:[0-9]*/\)$|\1|p' "$1" | head -n 1)
    [ -n "$url" ] && break
    if ! kill -0 "$2" 2>/dev/null; then break; fi
    sleep 0.1
  done
  echo "$url"
}

# Port 0: each service takes a free port and says which on its first line.
build/server/woodspin-server serve --port 0 --listen 127.0.0.1 --data "$data" >"$log" 2>&1 &
server_pid=$!
url=$(wait_for_url "$log" "$server_pid")
if [ -z "$url" ]; then
  echo "play.sh: the server did not start:" >&2
  cat "$log" >&2
  exit 1
fi
echo "play.sh: server at $url (store in $data)" >&2

# The ad network tells the server about every watched video, so it must know where it is.
build/providers/woodspin-providers --port 0 --listen 127.0.0.1 --game-server "$url" >"$providers_log" 2>&1 &
providers_pid=$!
providers_url=$(wait_for_url "$providers_log" "$providers_pid")
if [ -z "$providers_url" ]; then
  echo "play.sh: the providers service did not start:" >&2
  cat "$providers_log" >&2
  exit 1
fi
echo "play.sh: providers at $providers_url" >&2
export WOODSPIN_HOST_PROVIDERS_URL="$providers_url"

status=0
build/app/woodspin --server "$url" "${args[@]}" || status=$?
exit "$status"
