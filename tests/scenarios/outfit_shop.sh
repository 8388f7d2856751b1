#!/usr/bin/env bash
# From a record with coins, the outfit shop opens by tap, a pair of glasses is
# bought and worn (the record shows it and its price), a restart keeps it on
# the witch; the album shows the kinds met in colour. Screenshots of the shop
# and the album in English and Thai at 1080 x 1920 and 1080 x 2340.
source "$(dirname "$0")/lib/recorded_game.sh"
write_record EconomyRecord

shop=Main/Canvas/CharacterBox/Box
cat > "$out/buy.txt" <<SCRIPT
wait 5
state
tap Main/Canvas/Panel/Bottom/CharButton
wait 0.6
tap $shop/Tabs/Glasses
wait 0.3
tap $shop/Pages/Glasses/List/Slot4
wait 0.5
tap Main/Canvas/ConfirmBox/Box/Confirm
wait 0.5
state
screenshot $out/shop-glasses.png
tap $shop/Close
wait 0.5
screenshot $out/witch-glasses.png
SCRIPT
play buy

portraits=$(for i in $(seq 0 11); do printf ' Main/Canvas/CustomerBox/Box/Content/Customer%d/Portrait' "$i"; done)
cat > "$out/restart.txt" <<SCRIPT
wait 5
state Witches/Witch/Body/Glasses
screenshot $out/witch-restart.png
tap Main/Canvas/Panel/Left/Album
wait 0.6
screenshot $out/album.png
state$portraits
SCRIPT
play restart

# The panels in both languages and both tall sizes.
for lang in EN TH; do
  for size in 1080x1920 1080x2340; do
    cat > "$out/look-$lang-$size.txt" <<SCRIPT
wait 5
tap Main/Canvas/Panel/Bottom/CharButton
wait 0.6
screenshot $out/shop-$lang-$size.png
tap $shop/Tabs/Face
wait 0.3
screenshot $out/shop-face-$lang-$size.png
tap $shop/Close
tap Main/Canvas/Panel/Left/Album
wait 0.6
screenshot $out/album-$lang-$size.png
SCRIPT
    play "look-$lang-$size" --device-lang "$lang" --size "$size"
  done
done
for f in shop-glasses witch-glasses witch-restart album shop-EN-1080x2340 album-TH-1080x1920; do
  test -s "$out/$f.png" || fail "no $f.png"
done

python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]
start, bought = [json.loads(l)["save"] for l in open(f"{out}/buy.json").read().splitlines()]
after, album = [json.loads(l) for l in open(f"{out}/restart.json").read().splitlines()]
assert start["selectedCharacter"]["Glasses"] == -1, start["selectedCharacter"]
assert bought["selectedCharacter"]["Glasses"] == 4, bought["selectedCharacter"]
assert bought["unlockedCharacter"]["Glasses"][4] is True, bought["unlockedCharacter"]["Glasses"]
assert sum(bought["unlockedCharacter"]["Glasses"]) == 1, bought["unlockedCharacter"]["Glasses"]
assert bought["money"] == start["money"] - 1500, (start["money"], bought["money"])
assert bought["numUpgrade"] == start["numUpgrade"], "outfits are not room looks"
saved = after["save"]
assert saved["selectedCharacter"]["Glasses"] == 4 and saved["money"] == bought["money"], saved["money"]
assert after["objects"]["Witches/Witch/Body/Glasses"] is not None, "the witch wears the glasses after a restart"
# The album: the kinds met in colour (their locked look off), the others locked.
met = set(album["save"]["visibleCustomer"])
for i in range(12):
    p = album["objects"][f"Main/Canvas/CustomerBox/Box/Content/Customer{i}/Portrait"]
    assert p is not None, i
    fx = [c for c in p["components"] if c["type"] == "GrayscaleEffect"][0]
    assert fx.get("enabled", True) == (i not in met), (i, fx)
print("ok")
PY
