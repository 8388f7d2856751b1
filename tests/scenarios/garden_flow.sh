#!/usr/bin/env bash
# The road of one harvest from a new game with its tutorial done: pan to the
# garden, tap both beds (the mole harvests them into the storage), sow one bed
# again from its popup, tap the cauldron, quit in the middle of the brewing and
# start again; every herb, brew, bottle, item and customer is still there, and
# customers buy potions.
source "$(dirname "$0")/lib/recorded_game.sh"
played_game

cat > "$out/first.txt" <<SCRIPT
wait 5
tap Main/Canvas/Panel/Side/Garden
wait 0.5
tap Scene/Garden/Bed0
wait 3
tap Scene/Garden/Bed1
wait 4
screenshot $out/garden.png
state
tap Scene/Garden/Bed0
wait 0.3
tap Main/Canvas/HerbUI/Plant
wait 4
tap Main/Canvas/Panel/Side/Shop
tap Scene/Brewing/Caldron
wait 12
pause
state Customers
SCRIPT
"$bin" --headless --script "$out/first.txt" --data-dir "$data" >"$out/first.jsonl" 2>"$out/first.log" \
  || fail "the first run exited $?: $(tail -5 "$out/first.log")"

# The first look comes two frames in, before a customer restored by a table
# could take its item.
{ echo "frames 2"; echo "state Customers"
  for i in $(seq 1 10); do echo "wait 10"; echo "tap Scene/Brewing/Caldron"; done
  echo "screenshot $out/shop.png"
  echo "state"; } > "$out/second.txt"
"$bin" --headless --script "$out/second.txt" --data-dir "$data" >"$out/second.jsonl" 2>"$out/second.log" \
  || fail "the second run exited $?: $(tail -5 "$out/second.log")"
for f in garden shop; do test -s "$out/$f.png" || fail "no $f.png"; done

python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]
first = [json.loads(l) for l in open(f"{out}/first.jsonl")]
second = [json.loads(l) for l in open(f"{out}/second.jsonl")]
harvested, before_quit = first[0]["save"], first[1]
herbs = {s["name"]: s["num"] for s in harvested["storage"] if s["name"]}
assert herbs == {"herb_moonleaf": 4, "herb_sunpetal": 4}, harvested["storage"]
assert harvested["money"] == 300, harvested["money"]
assert all(h["growStep"] == 0 for b in harvested["plants"] for h in b["tree"]), "beds not harvested"

def kids(state):
    return [k["name"] for k in (state["objects"]["Customers"] or {}).get("children", [])]

# After the restart: what the quit saved is what the game shows.
saved, restarted = second[0]["save"], second[0]
# Customers come back from the record in their places (the record's list is
# taken up by the spawner as they return).
assert kids(before_quit) and len(kids(before_quit)) == len(kids(restarted)), (kids(before_quit), kids(restarted))
before = before_quit["save"]
def herbs_of(slots):
    return [(s["name"], s["num"]) for s in slots if s["name"]]
assert herbs_of(saved["storage"]) == herbs_of(before["storage"]), (saved["storage"], before["storage"])
for key in ("potionTable", "plants", "money", "itemSold"):
    assert saved[key] == before[key], (key, saved[key], before[key])
assert saved["meth"] == before["meth"], (saved["meth"], before["meth"])
assert saved["bottles"] == before["bottles"], (saved["bottles"], before["bottles"])
assert before["meth"] or any(s["name"] for s in before["potionTable"]), "nothing was brewed"
sown = sum(1 for h in saved["plants"][0]["tree"] if h["growStep"] > 0)
assert sown == 4, saved["plants"][0]["tree"]

end = second[-1]["save"]
assert end["itemSold"] > 0, end["itemSold"]
assert end["money"] > 300 - 5 * sown, end["money"]
print("sold", end["itemSold"], "coins", end["money"], "after sowing", sown)
PY
echo ok
