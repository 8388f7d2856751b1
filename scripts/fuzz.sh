#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang) and runs each fuzz_*
# binary for SECONDS seconds on its corpus under build/fuzz/corpus/<name>.
# Seed inputs in fuzz/seeds/<name>/ are read too. Inputs may grow to 256 kB, so
# mutations reach the save parse's bounds (64 levels, 100,000 entries). Findings land in build/fuzz/artifacts/<name>/; any finding fails the run.
# Each run's output is kept in build/fuzz/logs/<name>.log; nothing is written outside build/.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
SECONDS_EACH="${1:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j6
status=0
for bin in build/fuzz/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name="$(basename "$bin")"
  corpus="build/fuzz/corpus/$name"
  artifacts="build/fuzz/artifacts/$name/"
  logs="build/fuzz/logs"
  mkdir -p "$corpus" "$artifacts" "$logs"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds=("$root/fuzz/seeds/$name")
  echo "== $name for ${SECONDS_EACH}s (log: $logs/$name.log) =="
  # The fuzzer writes any file of its own (worker logs) into its working folder: the logs folder.
  if ! (cd "$logs" && "$root/$bin" -max_total_time="$SECONDS_EACH" -max_len=262144 -print_final_stats=1 \
          -artifact_prefix="$root/$artifacts" "$root/$corpus" "${seeds[@]}") >"$logs/$name.log" 2>&1; then
    tail -20 "$logs/$name.log" >&2
    echo "$name: finding saved under $artifacts" >&2
    status=1
  else
    tail -3 "$logs/$name.log"
  fi
done
exit $status
