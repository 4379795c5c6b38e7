#!/usr/bin/env bash
# Installs the build into a temporary prefix, then, from outside the build folder, runs the
# installed game headless for a few frames and the installed server for one request.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill -TERM "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "install test: $*" >&2
  exit 1
}

prefix="$work/prefix with space"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
cd "$work"  # nothing below may lean on the build folder
export HOME="$work/home" XDG_DATA_HOME="$work/xdg/data" XDG_CONFIG_HOME="$work/xdg/config" XDG_CACHE_HOME="$work/xdg/cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"

for f in bin/woodspin bin/woodspin-server share/applications/woodspin.desktop \
         share/icons/hicolor/scalable/apps/woodspin.svg share/icons/hicolor/256x256/apps/woodspin.png \
         share/woodspin/assets/Fonts/Arial.ttf share/woodspin/server.example.json; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
if [ -e "$build/providers" ]; then
  [ -x "$prefix/bin/woodspin-providers" ] || fail "missing woodspin-providers"
  [ -e "$prefix/share/woodspin/providers.example.json" ] || fail "missing providers.example.json"
fi
ls "$prefix"/lib*/libqvgame.so.* >/dev/null 2>&1 || fail "missing libqvgame"
# The game's host library is the installed one, found from the game's own folder.
ldd "$prefix/bin/woodspin" | grep libqvgame | grep -qF "$prefix/" || fail "libqvgame not taken from the prefix: $(ldd "$prefix/bin/woodspin" | grep qvgame)"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$prefix/share/applications/woodspin.desktop"; fi
# Every asset the build made is installed.
(cd "$build/assets" && find . -type f | sort) >"$work/built.txt"
(cd "$prefix/share/woodspin/assets" && find . -type f | sort) >"$work/installed.txt"
diff -q "$work/built.txt" "$work/installed.txt" >/dev/null || fail "installed assets differ from the built ones"

"$prefix/bin/woodspin" --help | grep -q -- "--screenshot FILE" || fail "woodspin --help"
"$prefix/bin/woodspin-server" --help | grep -q -- "--metrics-listen" || fail "woodspin-server --help"

# The game: a few frames headless, its assets from the prefix, every one found.
"$prefix/bin/woodspin" --headless --frames 5 --screenshot "$work/shot.png" >"$work/game.log" 2>&1 || fail "game failed: $(cat "$work/game.log")"
grep -qF "assets $prefix/share/woodspin/assets" "$work/game.log" || fail "assets not from the prefix: $(cat "$work/game.log")"
if grep -q "Not found" "$work/game.log"; then fail "assets missing: $(grep 'Not found' "$work/game.log")"; fi
[ -s "$work/shot.png" ] || fail "no screenshot"

# The server: one request, then a graceful stop.
: >"$work/server.out"  # before the server opens it: the wait below reads it at once
"$prefix/bin/woodspin-server" serve --port 0 --data "$work/server-data" >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
url=""
for _ in $(seq 1 1200); do  # up to a minute: the suite runs many servers at once
  url=$(sed -n 's|^listening on \(http://[0-9.]*:[0-9]*/\)$|\1|p' "$work/server.out")
  [ -n "$url" ] && break
  sleep 0.05
done
[ -n "$url" ] || fail "server did not start: $(cat "$work/server.err")"
/usr/bin/python3 - "$url" <<'PY' || fail "request failed: $(cat "$work/server.err")"
import json, sys, time, urllib.request
for _ in range(600):
    try:
        with urllib.request.urlopen(sys.argv[1] + "readyz", timeout=5) as r:
            if r.status == 200 and json.load(r) == {"status": "ready"}:
                sys.exit(0)
    except Exception:
        pass
    time.sleep(0.05)
sys.exit(1)
PY
kill -TERM "$server_pid"
status=0
wait "$server_pid" || status=$?
server_pid=""
[ "$status" = 0 ] || fail "server exited $status"
echo "install test: ok ($prefix)"
