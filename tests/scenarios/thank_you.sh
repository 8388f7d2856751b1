#!/usr/bin/env bash
# From a record with every herb and every recipe but the last, taps buy the
# last recipe; closing the list shows the thank-you box once, closing it again
# adds no second one, and 10 s later it is gone with the record finished.
# Screenshots of the box in English and Thai at 1080 x 1920 and 1080 x 2340.
source "$(dirname "$0")/lib/recorded_game.sh"
write_record ThankYouRecord

buy_last() {
  cat <<SCRIPT
wait 5
tap Scene/Brewing/RecipeBook
wait 0.5
tap Main/Canvas/PotionUI/Open
wait 0.6
tap Main/Canvas/PotionBox/Box/List/Slot19
wait 0.5
tap Main/Canvas/ConfirmBox/Box/Confirm
wait 2.5
tap Main/Canvas/PotionBox/Box/Close
SCRIPT
}

cp -r "$data" "$out/fresh"
{
  buy_last
  cat <<SCRIPT
wait 7
state Main/Canvas2/Thanks
screenshot $out/thanks.png
tap Scene/Brewing/RecipeBook
wait 0.5
tap Main/Canvas/PotionUI/Open
wait 0.6
tap Main/Canvas/PotionBox/Box/Close
wait 0.5
state Main/Canvas2
wait 3
state Main/Canvas2
SCRIPT
} > "$out/finish.txt"
play finish

printf 'wait 5\nstate\n' > "$out/restart.txt"
play restart

# The box in both languages and both tall sizes, each from the same record.
for lang in EN TH; do
  for size in 1080x1920 1080x2340; do
    rm -rf "$data"; cp -r "$out/fresh" "$data"
    { buy_last; printf 'wait 7\nscreenshot %s\n' "$out/thanks-$lang-$size.png"; } > "$out/look-$lang-$size.txt"
    play "look-$lang-$size" --device-lang "$lang" --size "$size"
    test -s "$out/thanks-$lang-$size.png" || fail "no thanks-$lang-$size.png"
  done
done

python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]
shown, again, later = [json.loads(l) for l in open(f"{out}/finish.json").read().splitlines()]
assert shown["objects"]["Main/Canvas2/Thanks"] is not None, "the box shows"
def boxes(state):
    return [c for c in state["objects"]["Main/Canvas2"].get("children", []) if c.get("name") == "Thanks"]
assert len(boxes(again)) == 1, "closing the list again adds no second box"
assert boxes(later) == [], "the box is gone 10 s after it came"
saved = json.loads(open(f"{out}/restart.json").read().splitlines()[0])["save"]
assert saved["finished"] is True and saved["methLV"] == 20, (saved["finished"], saved["methLV"])
print("ok")
PY
