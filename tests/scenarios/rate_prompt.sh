#!/usr/bin/env bash
# From a record whose rating counter stands at 10, buying a look ends in a
# reveal that opens the rating prompt. Its close button does nothing at first;
# the rating button hands the store page to the address opener (replaced here
# by a script that notes what it gets) and the prompt goes for good: a restart
# and another purchase bring no prompt. The dialog demo's link button opens
# its address too. A texture snapshot taken by the driver
# is a readable picture. Screenshots of the prompt in four languages at
# 1080 x 1920 and 1080 x 2340.
source "$(dirname "$0")/lib/recorded_game.sh"

opener="$out/opener.sh"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' "$out/opened.txt" > "$opener"
chmod +x "$opener"

# buy_look SLOT: a look of the middle wall through taps, up to its reveal's end.
buy_look() {
  cat <<SCRIPT
tap Main/Canvas/Panel/Bottom/UpgradeButton
wait 0.5
tap Scene/Signs/Wall_M
wait 0.5
tap Main/Canvas/ItemBox/Box/List/ItemSlot$1
wait 0.4
tap Main/Canvas/ConfirmBox/Box/Confirm
wait 1.8
SCRIPT
}

data="$out/data"
write_record RateRecord
{
  echo "wait 5"
  buy_look 1
  echo "state Main/Canvas/RateBox"
  echo "tap Main/Canvas/RateBox/Box/Close"
  echo "frames 2"
  echo "state Main/Canvas/RateBox"
  echo "tap Main/Canvas/RateBox/Box/Rate"
  echo "frames 2"
  echo "state Main/Canvas/RateBox"
  echo "snapshot DevTools"
} > "$out/rate.txt"
play rate --dev --url-opener "$opener"

{ echo "wait 5"; buy_look 2; echo "state Main/Canvas/RateBox"; } > "$out/again.txt"
play again --url-opener "$opener"

python3 - "$out" "$data" <<'PY'
import json, sys
out, data = sys.argv[1:3]
opened, locked, rated = [json.loads(l) for l in open(f"{out}/rate.json").read().splitlines()]
box = opened["objects"]["Main/Canvas/RateBox"]
assert box and box["active"], "the eleventh reveal opens the prompt"
rate = [c for c in box["components"] if c["type"] == "RateBox"][0]
assert locked["objects"]["Main/Canvas/RateBox"], "the close button is locked at first"
assert rated["objects"]["Main/Canvas/RateBox"] is None, "rating closes the prompt"
lines = open(f"{out}/opened.txt").read().splitlines()
assert lines == [rate["url_android"]], lines
assert lines[0].startswith("https://"), lines
assert json.load(open(f"{data}/prefs.json"))["rate"] == -1
again = json.loads(open(f"{out}/again.json").read().splitlines()[0])
assert again["objects"]["Main/Canvas/RateBox"] is None, "after rating the prompt never returns"
assert again["save"]["upgradeData"]["Wall_M"]["unlockIndex"] == 2, again["save"]["upgradeData"]["Wall_M"]

# The snapshot: a JPEG of 256 x 256 in the data folder's captures.
jpg = open(f"{data}/captures/Main.jpg", "rb").read()
assert jpg[:3] == b"\xff\xd8\xff", "a JPEG"
i = 2
while i < len(jpg):
    marker, size = jpg[i + 1], int.from_bytes(jpg[i + 2:i + 4], "big")
    if marker in (0xC0, 0xC1, 0xC2):
        h, w, comps = int.from_bytes(jpg[i + 5:i + 7], "big"), int.from_bytes(jpg[i + 7:i + 9], "big"), jpg[i + 9]
        assert (w, h, comps) == (256, 256, 3), (w, h, comps)
        break
    i += 2 + size
else:
    raise AssertionError("no frame header in the snapshot")
print("ok")
PY
grep -q -- "-- Snap the texture!!! --" "$out/rate.log" || fail "no snapshot line in the log"

# The link button of the dialog demo hands its own address to the opener.
printf 'wait 1\ntap Main/Canvas/Demo/Store\nframes 1\n' > "$out/link.txt"
"$bin" --headless --scene DialogDemo --script "$out/link.txt" --url-opener "$opener" >/dev/null 2>"$out/link.log" \
  || fail "the link run exited $?: $(tail -5 "$out/link.log")"
test "$(tail -1 "$out/opened.txt")" = "https://potionshop.example/store" || fail "the link opened $(tail -1 "$out/opened.txt")"

# The prompt in each language, at two screen shapes.
for lang in EN TH ES FR; do
  for size in 1080x1920 1080x2340; do
    data="$out/data-$lang-$size"
    POTION_RECORD_LANG=$lang write_record RateRecord
    { echo "wait 5"; buy_look 1; echo "wait 0.5"; echo "screenshot $out/rate-$lang-$size.png"; } > "$out/shot.txt"
    play shot --size "$size"
    test -s "$out/rate-$lang-$size.png" || fail "no rate-$lang-$size.png"
  done
done
echo ok
