#!/usr/bin/env bash
# From a record with coins, taps buy recipe 3 in the recipe list and one more
# bottle from the crate in the brewing yard, and a storage barrel in the shop; the record shows each purchase
# and its price, and a restart keeps them. Screenshots of the list and the
# popups in English and Thai, at 1080 x 1920 and 1080 x 2340.
source "$(dirname "$0")/lib/recorded_game.sh"
write_record EconomyRecord

cat > "$out/buy.txt" <<SCRIPT
wait 5
state
tap Main/Canvas/Panel/Side/Cauldron
tap Scene/Brewing/RecipeBook
wait 0.5
screenshot $out/recipe-popup.png
tap Main/Canvas/PotionUI/Open
wait 0.6
screenshot $out/recipes.png
tap Main/Canvas/PotionBox/Box/List/Slot3
wait 0.5
tap Main/Canvas/ConfirmBox/Box/Confirm
wait 2.5
state
tap Main/Canvas/PotionBox/Box/Close
wait 5.5
tap Scene/Brewing/BottleCrate
wait 0.5
screenshot $out/bottle-popup.png
tap Main/Canvas/BottleUI/Upgrade
wait 0.5
state
tap Main/Canvas/Panel/Side/Shop
tap Scene/M/Barrels
wait 0.5
screenshot $out/barrel-popup.png
tap Main/Canvas/BarrelUI/Upgrade
wait 1
screenshot $out/barrel-bought.png
state
SCRIPT
play buy

printf 'wait 5\nstate\n' > "$out/restart.txt"
play restart

# The same panels in Thai and on a taller screen.
for size in 1080x1920 1080x2340; do
  for lang in EN TH; do
    cat > "$out/look.txt" <<SCRIPT
wait 5
tap Main/Canvas/Panel/Side/Cauldron
tap Scene/Brewing/BottleCrate
tap Scene/Brewing/RecipeBook
wait 0.5
screenshot $out/popups-$lang-$size.png
tap Main/Canvas/PotionUI/Open
wait 0.6
screenshot $out/recipes-$lang-$size.png
SCRIPT
    "$bin" --headless --script "$out/look.txt" --data-dir "$data" --size "$size" --device-lang "$lang" \
      >/dev/null 2>"$out/look.log" || fail "the $lang $size run exited $?: $(tail -5 "$out/look.log")"
  done
done
for f in recipe-popup recipes bottle-popup barrel-popup barrel-bought; do test -s "$out/$f.png" || fail "no $f.png"; done

python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]
start, recipe, bottle, barrel = [json.loads(l)["save"] for l in open(f"{out}/buy.json").read().splitlines()]
after = json.loads(open(f"{out}/restart.json").read().splitlines()[0])["save"]
assert start["money"] == 20000 and start["methLV"] == 3, start
assert recipe["methLV"] == 4 and recipe["money"] == start["money"] - 225, (recipe["methLV"], recipe["money"])
assert bottle["bottleNum"] == 11 and bottle["money"] == recipe["money"] - 150, (bottle["bottleNum"], bottle["money"])
assert barrel["storageUpgrade"] == 1, barrel["storageUpgrade"]
assert len(barrel["storage"]) == len(start["storage"]) + 5, (len(start["storage"]), len(barrel["storage"]))
assert barrel["money"] == bottle["money"] - 500, barrel["money"]
for key in ("methLV", "bottleNum", "storageUpgrade", "money"):
    assert after[key] == barrel[key], (key, after[key], barrel[key])
assert len(after["storage"]) == len(barrel["storage"])
PY
echo ok
