#!/usr/bin/env bash
# Renders every scene of the app, and every window that opens on the way, headless against a
# real server with a fixed seed and scripted input, into one folder with an index page:
#   scripts/screens.sh                 pictures in build/screens/, open build/screens/index.html
#   scripts/screens.sh OUT_DIR         somewhere else
# The scenes come from the app itself (woodspin --list-scenes), so a scene added to the app
# shows up here with nothing to change. Each scene runs SCREENS_FRAMES frames (default 600)
# and is pictured 90 frames after it opens; every scene and window that opens on the way is
# pictured 30 frames after it opens (--screenshot-moments). Tours in scripts/screens/*.args
# (one line of app options each, optionally with an input script scripts/screens/NAME.txt)
# reach the windows a scene does not open by itself. SCREENS_SEED sets the run seed (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
JOBS=${JOBS:-$(nproc)}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$JOBS" --target woodspin woodspin-server

out=${1:-build/screens}
seed=${SCREENS_SEED:-1}
frames=${SCREENS_FRAMES:-600}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy WOODSPIN_HOST_AD_OUTCOME=success
rm -rf "$out"
mkdir -p "$out/runs"
app=build/app/woodspin

server_pid=""
cleanup() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

: >"$out/runs/server.log"  # before the server opens it: the wait below reads it at once
build/server/woodspin-server serve --port 0 --listen 127.0.0.1 --data "$out/runs/server" >"$out/runs/server.log" 2>&1 &
server_pid=$!
url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's|^listening on \(http://[0-9.]*:[0-9]*/\)$|\1|p' "$out/runs/server.log" | head -n 1)
  [ -n "$url" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$url" ]; then
  echo "screens.sh: the server did not start:" >&2
  cat "$out/runs/server.log" >&2
  exit 1
fi

# run NAME ARGS...: one headless run as a new player, its pictures in $out/NAME/.
failed=0
run() {
  local name=$1
  shift
  mkdir -p "$out/$name" "$out/runs/$name"
  if ! XDG_CONFIG_HOME="$out/runs/$name/config" XDG_DATA_HOME="$out/runs/$name/data" \
      "$app" --headless --seed "$seed" --server "$url" --screenshot-moments "$out/$name" "$@" \
      >"$out/runs/$name/log.txt" 2>&1; then
    echo "screens.sh: $name failed, see $out/runs/$name/log.txt" >&2
    failed=1
  fi
  echo "screens.sh: $name: $(ls "$out/$name" | wc -l) pictures" >&2
}

for scene in $("$app" --list-scenes); do
  run "$scene" --scene "$scene" --frames "$frames" --screenshot "$out/$scene/$scene.png" --at "$scene+90"
done
for tour in scripts/screens/*.args; do
  [ -e "$tour" ] || continue
  name=$(basename "$tour" .args)
  extra=()
  [ -e "scripts/screens/$name.txt" ] && extra=(--input "scripts/screens/$name.txt")
  # shellcheck disable=SC2046  # one line of options, split as the shell would
  run "tour-$name" $(cat "$tour") "${extra[@]}"
done

# The index: one section per run, its pictures in the order they were taken.
{
  echo '<!doctype html><meta charset="utf-8"><title>Woodspin screens</title>'
  echo '<style>body{font-family:sans-serif;background:#222;color:#eee}figure{display:inline-block;margin:8px;vertical-align:top}'
  echo 'img{height:560px;border:1px solid #555}figcaption{text-align:center}</style>'
  echo "<h1>Woodspin screens</h1><p>Seed $seed, server at $url, $(date -u '+%Y-%m-%d %H:%M UTC').</p>"
  for dir in "$out"/*/; do
    name=$(basename "$dir")
    [ "$name" = runs ] && continue
    echo "<h2>$name</h2>"
    for png in $(ls -tr "$dir" | grep '\.png$'); do
      echo "<figure><a href=\"$name/$png\"><img src=\"$name/$png\" loading=\"lazy\"></a><figcaption>${png%.png}</figcaption></figure>"
    done
  done
} >"$out/index.html"
echo "screens.sh: open $out/index.html" >&2
exit "$failed"
