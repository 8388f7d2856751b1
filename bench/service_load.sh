#!/usr/bin/env bash
# The player service under load on loopback, once on SQLite and once on PostgreSQL:
# PLAYERS players (default 300) listing, uploading and downloading for RUN_SECONDS (default 30).
#
#   bash bench/service_load.sh [BUILD_DIR]     # default build/bench (its two targets built when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
PLAYERS=${PLAYERS:-300}
RUN_SECONDS=${RUN_SECONDS:-30}
if [ ! -x "$BUILD/service/potionshop-service" ] || [ ! -x "$BUILD/bench/service_load" ]; then
  cmake --preset bench >/dev/null
  cmake --build --preset bench -j6 --target potionshop-service service_load >/dev/null
fi
SERVICE=$(realpath "$BUILD/service/potionshop-service")
LOAD=$(realpath "$BUILD/bench/service_load")
WORK=$(mktemp -d)
SPID=""
cleanup() {
  [ -n "$SPID" ] && kill "$SPID" 2>/dev/null && wait "$SPID" 2>/dev/null || true
  bash scripts/test-postgres.sh stop "$WORK/pg" >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# All players share one address here, so the per-address limits are raised.
run() {  # engine name, service arguments...
  local name=$1; shift
  rm -f "$WORK/port"
  "$SERVICE" "$@" --port-file "$WORK/port" --rate-scale 1000 2>"$WORK/$name.log" &
  SPID=$!
  for _ in $(seq 100); do [ -s "$WORK/port" ] && break; sleep 0.1; done
  local port secret
  port=$(python3 -c "import json,sys;print(json.load(open(sys.argv[1]))['port'])" "$WORK/port")
  secret=$(python3 -c "import json,sys;print(json.load(open(sys.argv[1]))['secret'])" "$WORK/port")
  echo "== $name =="
  local rc=0
  "$LOAD" --port "$port" --secret "$secret" --players "$PLAYERS" --seconds "$RUN_SECONDS" || rc=$?
  kill "$SPID"; wait "$SPID" 2>/dev/null || true; SPID=""
  return $rc
}

status=0
run SQLite --data "$WORK/sqlite" || status=1
bash scripts/test-postgres.sh start "$WORK/pg" >/dev/null
# The files go to PostgreSQL; the folder holds only the local secret.
run PostgreSQL --postgres "$(cat "$WORK/pg/conninfo")" --data "$WORK/pgdata" || status=1
exit $status
