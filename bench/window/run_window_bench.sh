#!/usr/bin/env bash
# The window figures in one run, each as a ratio to its peer measured in the same run:
#   - a bare SDL program (clear, one full-screen picture, present) on the same renderer;
#   - the game's first round (autoplayed, levels 1-5 and the win window), the gallery and the
#     win window, in a window at the size the app picks on a 2500-pixel display;
#   - peak resident memory of each, and of the first round headless.
# Frames run flat out (no vsync, no 60 Hz cap) on fixed 1/60 s steps of game time.
#   bench/window/run_window_bench.sh [BUILD_DIR]     (default build/)
# Without a display it starts Xvfb; SDL's OpenGL renderer then runs on Mesa's llvmpipe.
set -euo pipefail
cd "$(dirname "$0")/../.."
B=${1:-build}
SIZE=${WOODSPIN_BENCH_SIZE:-1039x2250}
out=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$out"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  for d in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$d" ] || [ -e "/tmp/.X$d-lock" ] && continue
    Xvfb ":$d" -screen 0 1100x2300x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=":$d"
    break
  done
  sleep 1
fi
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=opengl
export XDG_DATA_HOME="$out/data" XDG_CONFIG_HOME="$out/config"

"$B/server/woodspin-server" serve --port 0 --listen 127.0.0.1 --data "$out/server" >"$out/server.log" 2>&1 &
pids+=($!)
url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's|^listening on \(http://[0-9.]*:[0-9]*/\)$|\1|p' "$out/server.log" | head -n 1)
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "the server did not start" >&2; cat "$out/server.log" >&2; exit 1; }

app() {  # name, then the app's arguments
  local name=$1; shift
  "$B/app/woodspin" --size "$SIZE" --frame-stats "$out/$name.json" "$@" >"$out/$name.log" 2>&1 ||
    { echo "$name failed:" >&2; tail -20 "$out/$name.log" >&2; exit 1; }
}
pic="$B/assets/Textures/main_bg.png"
"$B/bench/window/bare_fill" --size "$SIZE" --frames 600 --picture "$pic" --out "$out/bare.json" 2>/dev/null
app round --scene GameScene --server "$url" --autoplay 6 --frames 20000
app gallery --scene Gallery --frames 600
app win --scene WinWindowDemo --frames 600
SDL_VIDEODRIVER=offscreen app headless --headless --scene GameScene --server "$url" --autoplay 6 --frames 20000

python3 - "$out" <<'PY'
import json, sys, os
d = sys.argv[1]
j = {n: json.load(open(os.path.join(d, n + ".json"))) for n in ("bare", "round", "gallery", "win", "headless")}
bare = j["bare"]
print("bare SDL program: frame mean %.2f ms, p99 %.2f ms, peak RSS %.1f MiB"
      % (bare["frame"]["mean_ms"], bare["frame"]["p99_ms"], bare["peak_rss_mib"]))
for n in ("round", "gallery", "win"):
    f = j[n]
    print("%-8s %5d frames: mean %.2f ms = %.3f x bare (goal <= 1.25), p99 %.2f ms (goal <= 16.7), max %.2f ms;"
          " present %.2f ms; engine mean %.3f ms, p99 %.3f ms; peak RSS %.1f MiB = bare %+.1f MiB"
          % (n, f["frames"], f["frame"]["mean_ms"], f["frame"]["mean_ms"] / bare["frame"]["mean_ms"],
             f["frame"]["p99_ms"], f["frame"]["max_ms"], f["present"]["mean_ms"], f["engine"]["mean_ms"],
             f["engine"]["p99_ms"], f["peak_rss_mib"], f["peak_rss_mib"] - bare["peak_rss_mib"]))
h = j["headless"]
print("headless round %d frames: mean %.1f us, p99 %.1f us; peak RSS %.1f MiB (goal <= 60 MB = 57.2 MiB)"
      % (h["frames"], h["frame"]["mean_ms"] * 1e3, h["frame"]["p99_ms"] * 1e3, h["peak_rss_mib"]))
PY
