#!/usr/bin/env bash
# From a record with herbs in storage: a tap on the cauldron sends the witch,
# her arrival queues brews, and the potions end on the display tables; the
# storage panel opens over the shop.
source "$(dirname "$0")/lib/recorded_game.sh"
write_record BrewingRecord

cat > "$out/brew.txt" <<SCRIPT
wait 5
tap Main/Canvas/Panel/Bottom/StorageButton
wait 1
screenshot $out/storage.png
tap Main/Canvas/Storage/Box/Close
wait 0.5
tap Scene/Brewing/Caldron
tap Main/Canvas/Panel/Side/Cauldron
wait 5
screenshot $out/brewing.png
state Scene/Brewing/Caldron Witches/Witch
tap Main/Canvas/Panel/Side/Shop
wait 21
screenshot $out/tables.png
state Scene/M/PotionTables/PotionTable1 Scene/M/PotionTables/PotionTable2 Scene/M/PotionTables/PotionTable3 Scene/M/PotionTables/PotionTable4
SCRIPT
play brew
for f in storage brewing tables; do test -s "$out/$f.png" || fail "no $f.png"; done

python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]
lines = [json.loads(l) for l in open(f"{out}/brew.json").read().splitlines()]
brewing, done = lines[0], lines[1]
# She walked out of the shop to the cauldron in its yard and stands behind it.
caldron, witch = brewing["objects"]["Scene/Brewing/Caldron"], brewing["objects"]["Witches/Witch"]
assert abs(witch["position"][0] - caldron["position"][0]) < 0.2, (witch, caldron)
assert abs(witch["position"][1] - (caldron["position"][1] + 2.2)) < 0.2, (witch, caldron)
assert len(brewing["save"]["meth"]) >= 3, brewing["save"]["meth"]
assert brewing["save"]["storage"][0]["num"] < 6, brewing["save"]["storage"]
on_tables = [s["name"] for s in done["save"]["potionTable"]]
potions = [n for n in on_tables if n.startswith("potion_")]
assert len(potions) >= 2, on_tables
# Customers come for what stands on the tables: every brew is on a table, in a hand or sold.
assert len(done["save"]["meth"]) < len(brewing["save"]["meth"]), done["save"]["meth"]
assert len(potions) + done["save"]["itemSold"] >= 4, (on_tables, done["save"]["itemSold"])
for path, obj in done["objects"].items():
    assert obj is not None, path
PY
echo ok
