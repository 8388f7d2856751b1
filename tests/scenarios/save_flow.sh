#!/usr/bin/env bash
# A first start builds a new game that saves nothing while its tutorial runs;
# played through, the pause writes an encrypted save, the next start reads the
# same record back, and a damaged file is kept aside without a crash.
set -euo pipefail
bin="$1"; out="$2"
rm -rf "$out"; mkdir -p "$out"
data="$out/data"
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/lib/tutorial_taps.sh"

# A pause in the middle of the tutorial writes nothing; a killed first game is gone.
printf 'wait 5\nstate\npause\nresume\n' > "$out/killed.txt"
"$bin" --headless --verbose --script "$out/killed.txt" --data-dir "$data" >"$out/killed.json" 2>"$out/killed.log"
grep -q "new data!!" "$out/killed.log" || fail "first start did not build a new game"
if grep -q "Game Saved !!" "$out/killed.log"; then fail "a pause during the tutorial saved"; fi
test ! -e "$data/system.sav" || fail "system.sav written during the tutorial"

{ tutorial_taps; printf 'pause\nstate\nresume\nquit\n'; } > "$out/first.txt"
"$bin" --headless --verbose --script "$out/first.txt" --data-dir "$data" >"$out/first.json" 2>"$out/first.log"
grep -q "new data!!" "$out/first.log" || fail "the start after a killed first game did not build a new game"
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
new = json.loads(open(f"{out}/killed.json").read().splitlines()[0])["save"]
first = json.loads(open(f"{out}/first.json").read().splitlines()[0])["save"]
second = json.loads(open(f"{out}/second.json").read().splitlines()[0])["save"]
assert new["tut"] == -1, new["tut"]
assert new["money"] == 300 and new["methLV"] == 3 and new["bottleNum"] == 10, new
assert len(new["storage"]) == 5 and new["unlock_herb"] == [1, 1], new
# The four grown plots of a new game; the bed adds empty records for its other plots.
tree = new["plants"][0]["tree"]
assert [h["index"] for h in tree[:4]] == [0, 1, 0, 1] and all(h["growStep"] == 3 for h in tree[:4]), new["plants"]
assert all(h["index"] == -1 and h["growStep"] == 0 for h in tree[4:]), new["plants"]
assert len(new["upgradeData"]) == 18 and new["numUpgrade"] == 48, new
assert first["tut"] == 1, first["tut"]
# The tutorial's brewing empties storage slots; an empty slot's count says nothing.
for record in (first, second):
    for slot in record["storage"]:
        if slot["name"] == "":
            slot["num"] = None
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
first = json.loads(open(f"{out}/first.json").read().splitlines()[0])["save"]
third = json.loads(open(f"{out}/third.json").read().splitlines()[0])["save"]
assert third["money"] == first["money"] and third["tut"] == 1, (third["money"], third["tut"])
PY
echo ok
