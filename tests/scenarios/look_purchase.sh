#!/usr/bin/env bash
# From a new game: the signs come on, the middle wall's sign opens its looks
# (a sign behind the open chooser takes no tap), the next look is bought and
# the chooser closes after the reveal. The coins drop by its price, the wall's
# look record moves on, and a restart on the same data folder keeps both.
# The new game has its tutorial done.
source "$(dirname "$0")/lib/recorded_game.sh"
played_game
cat >"$out/buy" <<SCRIPT
wait 5
tap Main/Canvas/Panel/Bottom/UpgradeButton
wait 0.5
screenshot $out/signs.png
tap Scene/Signs/Wall_M
wait 0.5
screenshot $out/chooser.png
tap Scene/Signs/Floor_M
frames 1
state Main/Canvas/ItemBox
tap Main/Canvas/ItemBox/Box/List/ItemSlot1
wait 0.4
state Main/Canvas/ConfirmBox
tap Main/Canvas/ConfirmBox/Box/Confirm
wait 2.5
screenshot $out/after.png
state Main/Canvas/ItemBox Scene/Signs
SCRIPT
cat >"$out/again" <<SCRIPT
wait 5
state
SCRIPT
"$bin" --headless --data-dir "$out/data" --script "$out/buy" >"$out/stdout" 2>"$out/stderr"
"$bin" --headless --data-dir "$out/data" --script "$out/again" >"$out/stdout2" 2>>"$out/stderr"
for f in signs chooser after; do test -s "$out/$f.png"; done
python3 - "$out/stdout" "$out/stdout2" "$(dirname "$0")/../../assets/data/items.json" <<'PY'
import json, sys
runs = [[json.loads(l) for l in open(p).read().splitlines()] for p in sys.argv[1:3]]
price = json.load(open(sys.argv[3]))["look_wall_brick"]["price"]
chooser, confirm, after = runs[0]
assert chooser["objects"]["Main/Canvas/ItemBox"]["active"]
# The chooser's backdrop takes the tap meant for a floor sign behind it.
box = [c for c in chooser["objects"]["Main/Canvas/ItemBox"]["components"] if c["type"] == "ItemBox"][0]
assert box["objectName"] == "Wall_M", box["objectName"]
assert confirm["objects"]["Main/Canvas/ConfirmBox"]["active"]
assert not after["objects"]["Main/Canvas/ItemBox"]["active"]
assert not after["objects"]["Scene/Signs"]["active"], "buying hides the signs"
for state in (after, runs[1][0]):
    save = state["save"]
    assert save["money"] == 300 - price, save["money"]
    assert save["upgradeData"]["Wall_M"] == {"currentIndex": 1, "unlockIndex": 1}, save["upgradeData"]["Wall_M"]
    assert save["numUpgrade"] == 49, save["numUpgrade"]
    # The other walls keep their own looks.
    assert save["upgradeData"]["Wall_L"] == {"currentIndex": 0, "unlockIndex": 0}
PY
echo ok
