#!/usr/bin/env bash
# A first start builds a new game, the pause writes an encrypted save, the next
# start reads the same record back, and a damaged file is kept aside without a crash.
set -euo pipefail
bin="$1"; out="$2"
rm -rf "$out"; mkdir -p "$out"
data="$out/data"
fail() { echo "FAIL: $*" >&2; exit 1; }

printf 'wait 5\nstate\npause\nresume\nquit\n' > "$out/first.txt"
"$bin" --headless --verbose --script "$out/first.txt" --data-dir "$data" >"$out/first.json" 2>"$out/first.log"
grep -q "new data!!" "$out/first.log" || fail "first start did not build a new game"
grep -q "Game Saved !!" "$out/first.log" || fail "pause did not save"
test -s "$data/system.sav" || fail "no system.sav"
for name in money methLV bottleNum unlock_herb upgradeData Floor_M; do
  if grep -aq "$name" "$data/system.sav"; then fail "system.sav shows the field name $name"; fi
done

printf 'frames 1\nstate\nquit\n' > "$out/second.txt"
"$bin" --headless --verbose --script "$out/second.txt" --data-dir "$data" >"$out/second.json" 2>"$out/second.log"
grep -q "Save Loaded" "$out/second.log" || fail "second start did not load the save"

python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]
first = json.loads(open(f"{out}/first.json").read().splitlines()[0])["save"]
second = json.loads(open(f"{out}/second.json").read().splitlines()[0])["save"]
assert first["money"] == 300 and first["methLV"] == 3 and first["bottleNum"] == 10, first
assert len(first["storage"]) == 5 and first["unlock_herb"] == [1, 1], first
# The four grown plots of a new game; the bed adds empty records for its other plots.
tree = first["plants"][0]["tree"]
assert [h["index"] for h in tree[:4]] == [0, 1, 0, 1] and all(h["growStep"] == 3 for h in tree[:4]), first["plants"]
assert all(h["index"] == -1 and h["growStep"] == 0 for h in tree[4:]), first["plants"]
assert len(first["upgradeData"]) == 18 and first["numUpgrade"] == 48, first
assert first == second, "the second start read another record"
PY

# One flipped byte in the ciphertext: the start must survive and keep the damaged copy.
python3 - "$data/system.sav" <<'PY'
import sys
p = sys.argv[1]
b = bytearray(open(p, "rb").read())
b[len(b) // 2] ^= 0x20
open(p, "wb").write(b)
PY
"$bin" --headless --verbose --script "$out/second.txt" --data-dir "$data" >"$out/third.json" 2>"$out/third.log" \
  || fail "start with a damaged save exited $?"
ls "$data" | grep -q "^system.sav.damaged-" || fail "the damaged file was not kept: $(ls "$data")"
grep -q "cannot be read" "$out/third.log" || fail "the log does not say the save was damaged"
grep -q "restored from its backup" "$out/third.log" || fail "the backup was not used"
python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]
third = json.loads(open(f"{out}/third.json").read().splitlines()[0])["save"]
assert third["money"] == 300, third["money"]
PY
echo ok
