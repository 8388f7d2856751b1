#!/usr/bin/env bash
# A new game left alone for a minute of play: customers come in through the
# door, wander with nothing for sale, and leave again.
set -euo pipefail
bin="$1"; out="$2"
rm -rf "$out"; mkdir -p "$out"
fail() { echo "FAIL: $*" >&2; exit 1; }

{ for i in $(seq 1 30); do echo "wait 2"; echo "state Customers"; done; } > "$out/script.txt"
# The kinds are drawn at random; under this seed the minute brings five or more.
"$bin" --headless --seed 3 --script "$out/script.txt" --data-dir "$out/data" >"$out/state.jsonl" 2>"$out/log.txt" \
  || fail "the run exited $?"

python3 - "$out/state.jsonl" <<'PY'
import json, sys
seen, leaving, counts = set(), set(), []
for line in open(sys.argv[1]):
    spawner = json.loads(line)["objects"]["Customers"]
    kids = spawner.get("children", [])
    manager = next(c for c in spawner["components"] if c["type"] == "CustomerManager")
    counts.append(manager["numCustomer"])
    assert manager["numCustomer"] == len(kids), (manager["numCustomer"], len(kids))
    for kid in kids:
        cust = next(c for c in kid["components"] if c["type"] == "Customer")
        key = cust["index"]
        seen.add(key)
        if cust["_status"] == 2:
            leaving.add(key)
assert counts[0] == 0, counts            # nobody before the first arrival
assert max(counts) >= 2, counts          # they come in
assert len(seen) >= 5, seen              # one after another, of different kinds
assert leaving, "nobody left"            # unserved, they walk out
assert min(counts[10:]) < max(counts), counts  # and are gone again
print("customers over time:", counts)
PY
echo ok
