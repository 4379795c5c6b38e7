#!/usr/bin/env bash
# Runs several woodspin-server instances on one private PostgreSQL behind HAProxy, all on
# loopback, prints the one URL to use, and stops everything on exit (Ctrl-C).
#   scripts/cluster.sh [--instances N] [--port PORT] [--tls] [--dir DIR]
# --tls makes HAProxy serve HTTPS with a certificate generated for 127.0.0.1; the game trusts
# it with `woodspin --server URL --ca-file DIR/ca.pem`. PostgreSQL runs as the invoking user,
# or as "postgres" when that is root (it refuses to run as root). With --dir the folder (and
# the accounts in it) is kept for the next run; without, a temp folder goes on exit.
set -euo pipefail
cd "$(dirname "$0")/.."

instances=3
port=8650
tls=0
dir=""
while [ $# -gt 0 ]; do
  case "$1" in
    --instances) instances=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --tls) tls=1; shift ;;
    --dir) dir=$2; shift 2 ;;
    *) echo "usage: scripts/cluster.sh [--instances N] [--port PORT] [--tls] [--dir DIR]" >&2; exit 2 ;;
  esac
done
case "$instances" in '' | *[!0-9]* | 0) echo "cluster.sh: --instances needs a count above 0" >&2; exit 2 ;; esac

if [ -z "${WOODSPIN_SERVER:-}" ]; then
  bash scripts/setup.sh
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"${JOBS:-$(nproc)}" --target woodspin-server
fi
server=$(realpath "${WOODSPIN_SERVER:-build/server/woodspin-server}")
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)

keep=1
if [ -z "$dir" ]; then
  dir=$(mktemp -d /tmp/woodspin-cluster-XXXXXX)
  keep=0
fi
mkdir -p "$dir"
dir=$(realpath "$dir")
chmod 711 "$dir"  # PostgreSQL's user passes through to its own folder

as_pg=()
pguser=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  as_pg=(runuser -u postgres --)
  pguser=postgres
  mkdir -p "$dir/pg"
  chown postgres: "$dir/pg"
else
  mkdir -p "$dir/pg"
fi
chmod 700 "$dir/pg"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -f "$dir/pg/data/postmaster.pid" ] && "${as_pg[@]}" "$pgbin/pg_ctl" -D "$dir/pg/data" -m fast -w stop >/dev/null 2>&1 || true
  if [ "$keep" = 0 ]; then rm -rf "$dir"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# PostgreSQL: a private cluster listening on a Unix socket in the folder only.
# A folder that goes on exit need not be synced to disk first.
nosync=()
[ "$keep" = 0 ] && nosync=(--no-sync)
if [ ! -f "$dir/pg/data/PG_VERSION" ]; then
  (cd "$dir/pg" && "${as_pg[@]}" "$pgbin/initdb" -D "$dir/pg/data" -A trust -U "$pguser" -E UTF8 "${nosync[@]}" \
    >"$dir/initdb.log" 2>&1) ||
    { cat "$dir/initdb.log" >&2; exit 1; }
fi
(cd "$dir/pg" && "${as_pg[@]}" "$pgbin/pg_ctl" -D "$dir/pg/data" -l "$dir/pg/server.log" -w -o \
  "-c listen_addresses='' -c unix_socket_directories='$dir/pg' -c max_connections=400 -c deadlock_timeout=100ms" \
  start >/dev/null) || { cat "$dir/pg/server.log" >&2; exit 1; }
"$pgbin/psql" -q -h "$dir/pg" -U "$pguser" -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname = 'woodspin'" |
  grep -q 1 || "$pgbin/createdb" -h "$dir/pg" -U "$pguser" woodspin

# One key pair for every instance: a player signs in on one and is answered by another.
mkdir -p "$dir/data"
chmod 700 "$dir/data"
if [ ! -f "$dir/data/server_key.pem" ]; then
  (umask 077 && openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$dir/data/server_key.pem" 2>/dev/null)
fi
conninfo="host=$dir/pg dbname=woodspin user=$pguser"
# HAProxy is the instances' only peer: they take the client's address from its X-Forwarded-For.
sed -e "s|\"postgres\": \"\"|\"postgres\": \"$conninfo\"|" \
  -e 's|"trustedProxies": \[\]|"trustedProxies": ["127.0.0.1"]|' settings/server.dev.json >"$dir/server.json"
grep -q "$dir/pg" "$dir/server.json" || { echo "cluster.sh: cannot set the store in the settings" >&2; exit 1; }

backends=""
for i in $(seq 1 "$instances"); do
  # The background job opens its own files later, maybe after the first look at them below.
  : >"$dir/instance$i.out"
  : >"$dir/instance$i.log"
  "$server" serve --port 0 --listen 127.0.0.1 --data "$dir/data" --settings "$dir/server.json" \
    >"$dir/instance$i.out" 2>"$dir/instance$i.log" &
  pids+=($!)
  url=""
  for _ in $(seq 1 1200); do
    url=$(sed -n 's|^listening on http://\([0-9.]*:[0-9]*\)/$|\1|p' "$dir/instance$i.out" | head -n 1)
    [ -n "$url" ] && break
    kill -0 "${pids[-1]}" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$url" ] || { echo "cluster.sh: instance $i did not start:" >&2; cat "$dir/instance$i.log" >&2; exit 1; }
  # It listens before its store is open: wait until it says it is ready.
  ready=0
  for _ in $(seq 1 1200); do
    status=$( (exec 3<>"/dev/tcp/${url%:*}/${url##*:}" && printf 'GET /readyz HTTP/1.0\r\n\r\n' >&3 && timeout 2 head -n 1 <&3) 2>/dev/null || true)
    case "$status" in *" 200 "*) ready=1 ;; esac
    [ "$ready" = 1 ] && break
    kill -0 "${pids[-1]}" 2>/dev/null || break
    sleep 0.05
  done
  [ "$ready" = 1 ] || { echo "cluster.sh: instance $i is not ready:" >&2; cat "$dir/instance$i.log" >&2; exit 1; }
  backends+="  server instance$i $url check inter 1s fall 2 rise 1"$'\n'
done

bind="bind 127.0.0.1:$port"
scheme=http
if [ "$tls" = 1 ]; then
  if [ ! -f "$dir/haproxy.pem" ]; then
    openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=127.0.0.1" \
      -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" -keyout "$dir/tls.key" -out "$dir/ca.pem" 2>/dev/null
    cat "$dir/ca.pem" "$dir/tls.key" >"$dir/haproxy.pem"
    chmod 600 "$dir/haproxy.pem" "$dir/tls.key"
  fi
  bind="bind 127.0.0.1:$port ssl crt $dir/haproxy.pem"
  scheme=https
fi
cat >"$dir/haproxy.cfg" <<CFG
global
  maxconn 8000
defaults
  mode http
  timeout connect 2s
  timeout client 30s
  timeout server 30s
  timeout http-request 10s
  # A loaded machine can be slow to answer the checks; a slow answer is not a dead instance.
  timeout check 5s
  option forwardfor
frontend game
  $bind
  monitor-uri /cluster-proxy-alive
  # One id per request, passed on to the instance, which logs it and answers with it.
  unique-id-format %{+X}o%Ts%rt%pid
  http-request set-header X-Request-Id %[unique-id]
  default_backend instances
backend instances
  balance roundrobin
  retry-on conn-failure
  retries 2
  # An instance takes players only once its store is open, and no longer while it stops.
  option httpchk GET /readyz
  http-check expect status 200
$backends
CFG
haproxy -f "$dir/haproxy.cfg" -db >"$dir/haproxy.log" 2>&1 &
pids+=($!)
# The URL is printed only once the proxy answers (a loaded machine is slow to start it: each
# wait here allows a minute, and ends at once when the process it waits for has gone). The
# proxy answers its own check URI itself: a connection alone could reach some other program that
# holds the port, while HAProxy, unable to bind it, is on its way out.
proxy_answers() {
  local request=$'GET /cluster-proxy-alive HTTP/1.0\r\n\r\n'
  if [ "$tls" = 1 ]; then
    printf '%s' "$request" | timeout 2 openssl s_client -connect "127.0.0.1:$port" -quiet 2>/dev/null | head -n 1 | grep -q ' 200 '
  else
    (exec 3<>"/dev/tcp/127.0.0.1/$port" && printf '%s' "$request" >&3 && timeout 2 head -n 1 <&3 | grep -q ' 200 ') 2>/dev/null
  fi
}
listening=0
for _ in $(seq 1 1200); do
  kill -0 "${pids[-1]}" 2>/dev/null || break
  if proxy_answers; then listening=1; break; fi
  sleep 0.05
done
[ "$listening" = 1 ] || { echo "cluster.sh: HAProxy did not start:" >&2; cat "$dir/haproxy.log" >&2; exit 1; }

echo "cluster.sh: $instances instance(s) on PostgreSQL in $dir/pg, logs in $dir" >&2
[ "$tls" = 1 ] && echo "cluster.sh: the game trusts the certificate with --ca-file $dir/ca.pem" >&2
echo "$scheme://127.0.0.1:$port/"
wait "${pids[-1]}"
