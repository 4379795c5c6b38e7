#!/usr/bin/env bash
# The window figures in one run, each as a ratio to its peer measured in the same run:
#   - a bare SDL program (clear, one full-screen picture, present) on the same renderer, run
#     right before and right after each of the app's runs (the mean of the two is the peer);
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

: >"$out/server.log"  # before the server opens it: the wait below reads it at once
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
bare() {  # the peer, run right before and right after each app run: the machine's load drifts
  "$B/bench/window/bare_fill" --size "$SIZE" --frames 300 --picture "$pic" --out "$out/$1.json" 2>/dev/null
}
bare round_bare0; app round --scene GameScene --server "$url" --autoplay 6 --frames 20000; bare round_bare1
bare gallery_bare0; app gallery --scene Gallery --frames 600; bare gallery_bare1
bare win_bare0; app win --scene WinWindowDemo --frames 600; bare win_bare1
SDL_VIDEODRIVER=offscreen app headless --headless --scene GameScene --server "$url" --autoplay 6 --frames 20000

python3 - "$out" <<'PY'
import json, sys, os
d = sys.argv[1]
load = lambda n: json.load(open(os.path.join(d, n + ".json")))
for n in ("round", "gallery", "win"):
    f = load(n)
    b0, b1 = load(n + "_bare0"), load(n + "_bare1")
    bare_mean = (b0["frame"]["mean_ms"] + b1["frame"]["mean_ms"]) / 2
    bare_rss = max(b0["peak_rss_mib"], b1["peak_rss_mib"])
    print("%-8s %5d frames: mean %.2f ms = %.3f x bare %.2f ms (goal <= 1.25), p99 %.2f ms (goal <= 16.7; bare p99 %.2f),"
          " max %.2f ms; present %.2f ms; engine mean %.3f ms, p99 %.3f ms;"
          " peak RSS %.1f MiB = bare %+.1f MiB (goal <= 143 MiB and <= bare + 19 MiB)"
          % (n, f["frames"], f["frame"]["mean_ms"], f["frame"]["mean_ms"] / bare_mean, bare_mean,
             f["frame"]["p99_ms"], max(b0["frame"]["p99_ms"], b1["frame"]["p99_ms"]), f["frame"]["max_ms"],
             f["present"]["mean_ms"], f["engine"]["mean_ms"], f["engine"]["p99_ms"], f["peak_rss_mib"],
             f["peak_rss_mib"] - bare_rss))
h = load("headless")
print("headless round %d frames: mean %.1f us, p99 %.1f us (%.0f ms waited apart for the clock's next second);"
      " peak RSS %.1f MiB (goal <= 60 MB = 57.2 MiB)"
      % (h["frames"], h["frame"]["mean_ms"] * 1e3, h["frame"]["p99_ms"] * 1e3, h.get("waited_ms", 0), h["peak_rss_mib"]))
PY
