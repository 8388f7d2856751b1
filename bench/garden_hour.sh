#!/usr/bin/env bash
# One simulated hour of the harvest-brew-sell loop, headless: every minute the
# mole harvests or sows both beds and the witch brews. Prints the wall time,
# game seconds per wall second, peak memory and how the shop did.
# Usage: bench/garden_hour.sh [path/to/potionshop]   (default: the release build)
set -euo pipefail
bin="${1:-build/release/apps/potionshop/potionshop}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
minutes=60
{ echo "wait 5"
  for i in $(seq 1 "$minutes"); do
    echo "tap Scene/Garden/Bed0"; echo "wait 8"
    echo "tap Scene/Garden/Bed1"; echo "wait 8"
    echo "tap Scene/Brewing/Caldron"; echo "wait 44"
  done
  echo "state"; } > "$out/script.txt"
/usr/bin/time -f "%e %M" -o "$out/time.txt" \
  "$bin" --headless --script "$out/script.txt" --data-dir "$out/data" >"$out/state.json" 2>"$out/log.txt"
read -r wall peak < "$out/time.txt"
python3 - "$out/state.json" "$wall" "$peak" "$minutes" <<'PY'
import json, sys
state = json.loads(open(sys.argv[1]).read().splitlines()[-1])
wall, peak, minutes = float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
game = state["unscaledTime"]
print(f"game time        {game:.0f} s ({minutes} rounds)")
print(f"wall time        {wall:.2f} s")
print(f"game s / wall s  {game / wall:.1f}")
print(f"peak memory      {peak / 1024:.1f} MiB")
print(f"items sold       {state['save']['itemSold']}, coins {state['save']['money']}")
PY
