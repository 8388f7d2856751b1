#!/usr/bin/env bash
# From a record with coins, taps in the garden buy the next row of bed 0, herb
# kind 2 for bed 0 (bed 1 keeps its own list) and the first fertilizer level; the
# record shows each purchase and its price, and a restart keeps them. Screenshots
# of the bed popup, the herb list and the fertilizer popup in English and Thai.
source "$(dirname "$0")/lib/recorded_game.sh"
write_record EconomyRecord

cat > "$out/buy.txt" <<SCRIPT
wait 5
state
tap Main/Canvas/Panel/Side/Garden
wait 2
# The first tap sends the mole for the grown herbs; the next opens the bed's popup.
tap Scene/Garden/Bed0
wait 8
tap Scene/Garden/Bed0
wait 0.5
screenshot $out/bed-popup.png
tap Main/Canvas/HerbUI/Upgrade
wait 1
state
tap Scene/Garden/Bed0
wait 0.5
tap Main/Canvas/HerbUI/Herbs
wait 0.6
screenshot $out/herbs.png
tap Main/Canvas/HerbBox/Box/List/Slot2
wait 0.5
tap Main/Canvas/ConfirmBox/Box/Confirm
wait 2.5
state
tap Main/Canvas/HerbBox/Box/Close
wait 0.5
tap Scene/Garden/Bed0/Fertilizer
wait 0.5
screenshot $out/fertilizer-popup.png
tap Main/Canvas/FertilizerUI/Upgrade
wait 1
state
SCRIPT
play buy

printf 'wait 5\nstate\n' > "$out/restart.txt"
play restart

cat > "$out/look.txt" <<SCRIPT
wait 5
tap Main/Canvas/Panel/Side/Garden
wait 2
tap Scene/Garden/Bed1
wait 8
tap Scene/Garden/Bed1
wait 0.5
screenshot $out/bed-popup-th.png
tap Main/Canvas/HerbUI/Herbs
wait 0.6
screenshot $out/herbs-th.png
SCRIPT
"$bin" --headless --script "$out/look.txt" --data-dir "$data" --device-lang TH >/dev/null 2>"$out/look.log" \
  || fail "the Thai run exited $?: $(tail -5 "$out/look.log")"
for f in bed-popup herbs fertilizer-popup bed-popup-th herbs-th; do test -s "$out/$f.png" || fail "no $f.png"; done

python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]
start, row, herb, fert = [json.loads(l)["save"] for l in open(f"{out}/buy.json").read().splitlines()]
after = json.loads(open(f"{out}/restart.json").read().splitlines()[0])["save"]
beds = lambda s: [(p["level"], p["growthLV"]) for p in s["plants"]]
assert start["money"] == 20000 and beds(start) == [(2, 0), (2, 0)], (start["money"], beds(start))
assert beds(row) == [(3, 0), (2, 0)] and row["money"] == start["money"] - 100, (beds(row), row["money"])
assert herb["unlock_herb"] == [2, 1] and herb["money"] == row["money"] - 150, (herb["unlock_herb"], herb["money"])
assert beds(fert) == [(3, 1), (2, 0)] and fert["money"] == herb["money"] - 1000, (beds(fert), fert["money"])
assert after["money"] == fert["money"] and after["unlock_herb"] == fert["unlock_herb"], after["money"]
assert beds(after) == beds(fert), beds(after)
print("ok")
PY
