#!/usr/bin/env bash
# A throwaway PostgreSQL server for the player service's tests, on a unix socket only.
#   test-postgres.sh start DIR   starts it and writes its connection string to DIR/conninfo
#   test-postgres.sh stop DIR    stops it and removes its files
# Without PostgreSQL installed, start says so and succeeds (the tests then skip that
# engine), unless CI is set: then it fails.
set -euo pipefail
cmd=${1:?start or stop}; dir=${2:?folder}
mkdir -p "$dir"
as_owner() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)

stop() {
  [ -f "$dir/cluster" ] || return 0
  local cluster; cluster=$(cat "$dir/cluster")
  if [ -n "$bin" ] && [ -d "$cluster/data" ]; then as_owner "$bin/pg_ctl" -D "$cluster/data" -m fast -w stop >/dev/null 2>&1 || true; fi
  rm -rf "$cluster" "$dir/cluster" "$dir/conninfo"
}

case "$cmd" in
  stop) stop; exit 0 ;;
  start) ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac

stop
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  if [ "${CI:-}" = "true" ] || [ "${CI:-}" = "1" ]; then echo "PostgreSQL is not installed, and CI needs it" >&2; exit 1; fi
  echo "PostgreSQL is not installed: its tests will be skipped"; exit 0
fi
cluster=$(mktemp -d /tmp/potion-pg.XXXXXX)
chmod 700 "$cluster"
mkdir -p "$cluster/data" "$cluster/sock"
if [ "$(id -u)" -eq 0 ]; then chown -R postgres: "$cluster"; fi
echo "$cluster" > "$dir/cluster"
as_owner "$bin/initdb" -D "$cluster/data" -A trust -U postgres -E UTF8 --no-sync >"$cluster/initdb.log" 2>&1 \
  || { cat "$cluster/initdb.log" >&2; exit 1; }
as_owner "$bin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 \
  -o "-k $cluster/sock -c listen_addresses='' -c fsync=off -c max_connections=300" start >/dev/null \
  || { cat "$cluster/server.log" >&2; exit 1; }
echo "host=$cluster/sock user=postgres" > "$dir/conninfo"
echo "PostgreSQL test server on $cluster/sock"
