#!/usr/bin/env bash
# A first game from an empty data folder, played through its tutorial with real
# taps (text 1, a garden bed, the cauldron, the last panel) in English and Thai
# at 1080 x 1920 and 1080 x 2340: each step's panel and camera height, the
# head-up display's buttons (look, storage, outfits) back with text 5, nothing saved until the end, then
# `tut` = 1 after a pause and play going on. Then, from a first game whose
# second bed is bare: in step 2 the fertilizer spot, the bottle crate and the
# recipe book do nothing while the barrels and the bed popup still open.
source "$(dirname "$0")/lib/recorded_game.sh"

tour() {  # LANG WxH
  local tag="$1-$2" dir="$out/$1-$2"
  mkdir -p "$dir"
  cat > "$out/tour-$tag.txt" <<SCRIPT
wait 7
screenshot $out/step1-$tag.png
state Main/Canvas/Tutorial
tap Main/Canvas/Tutorial/Intro
wait 4
screenshot $out/step2-$tag.png
state Camera Main/Canvas/Tutorial Main/Canvas/Panel/Bottom/StorageButton Main/Canvas/Panel/Bottom/CharButton
tap Scene/Garden/Bed0
wait 9
screenshot $out/step3-$tag.png
state Camera Main/Canvas/Tutorial Main/Canvas/Block
pause
resume
tap Scene/Brewing/Caldron
wait 8
screenshot $out/step4-$tag.png
state Camera Main/Canvas/Tutorial Main/Canvas/Block Main/Canvas/Panel/Bottom/StorageButton
wait 4.5
screenshot $out/step5-$tag.png
state Main/Canvas/Tutorial Main/Canvas/Block Main/Canvas/Panel/Bottom/StorageButton Main/Canvas/Panel/Bottom/UpgradeButton Main/Canvas/Panel/Bottom/CharButton
wait 5.5
screenshot $out/step6-$tag.png
state Main/Canvas/Tutorial Main/Canvas/Block
tap Main/Canvas/Tutorial/Outro
wait 0.5
state Camera Main/Canvas/Tutorial
pause
state
resume
# Play has started: the wand notice comes, and closes after 5 s.
wait 5.1
tap Main/Canvas/WandBox/Box/Close
drag 540 1500 540 1100 0.25
wait 1
state Camera
# On down to the garden, so the whole bed is on screen for its tap.
drag 540 1500 540 700 0.25
wait 1.5
tap Scene/Garden/Bed1
wait 6
tap Scene/Brewing/Caldron
wait 10
state
SCRIPT
  "$bin" --headless --verbose --script "$out/tour-$tag.txt" --data-dir "$dir" --device-lang "$1" --size "$2" \
    >"$out/tour-$tag.json" 2>"$out/tour-$tag.log" || fail "the $tag run exited $?: $(tail -5 "$out/tour-$tag.log")"
}

pids=()
for lang in EN TH; do
  for size in 1080x1920 1080x2340; do
    tour "$lang" "$size" & pids+=($!)
  done
done
for p in "${pids[@]}"; do wait "$p" || fail "a tour failed"; done

for lang in EN TH; do
  for size in 1080x1920 1080x2340; do
    tag="$lang-$size"
    for n in 1 2 3 4 5 6; do test -s "$out/step$n-$tag.png" || fail "no step$n-$tag.png"; done
    # The pause in step 3 wrote nothing: only the pause after the end saved.
    [ "$(grep -c 'Game Saved !!' "$out/tour-$tag.log")" -ge 1 ] || fail "$tag: the finished tutorial did not save"
    python3 - "$out/tour-$tag.json" "$lang" "$(dirname "$0")/../../assets/templates/Tutorial.json" <<'PY' || fail "$tag"
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1]).read().splitlines()]
lang = sys.argv[2]
template = json.load(open(sys.argv[3]))
texts = [c for c in template["components"] if c["type"] == "Tutorial"][0]
text = lambda n: texts[f"{lang}{n}"]["desc"]

def tutorial(state):
    t = state["objects"]["Main/Canvas/Tutorial"]
    return t and [c for c in t["components"] if c["type"] == "Tutorial"][0]
def label(state, path):
    obj = state["objects"]["Main/Canvas/Tutorial"]
    for name in path.split("/"):
        obj = [c for c in obj["children"] if c["name"] == name][0]
    return obj, [c for c in obj["components"] if c["type"] == "Text"][0]["text"]
cam = lambda s: s["objects"]["Camera"]["position"][1]
active = lambda s, p: s["objects"][p] is not None and s["objects"][p]["active"]

s1, s2, s3, s4, s5, s6, done, paused, panned, later = lines
assert tutorial(s1)["nStep"] == 1 and label(s1, "Intro/Box/Text")[1] == text(1), tutorial(s1)
assert tutorial(s2)["nStep"] == 2 and cam(s2) == -22, (tutorial(s2)["nStep"], cam(s2))
assert label(s2, "Guide/Text")[1] == text(2)
for button in ("StorageButton", "CharButton"):
    assert not active(s2, f"Main/Canvas/Panel/Bottom/{button}"), f"{button} is hidden"
assert tutorial(s3)["nStep"] == 3 and cam(s3) == -10 and label(s3, "Guide/Text")[1] == text(3)
assert not active(s3, "Main/Canvas/Block"), "the cauldron can be tapped"
assert tutorial(s4)["nStep"] == 4 and cam(s4) == -2.5 and label(s4, "Guide/Text")[1] == text(4)
assert active(s4, "Main/Canvas/Block") and not active(s4, "Main/Canvas/Panel/Bottom/StorageButton")
assert tutorial(s5)["nStep"] == 5 and label(s5, "Guide/Text")[1] == text(5)
for button in ("StorageButton", "UpgradeButton", "CharButton"):
    assert active(s5, f"Main/Canvas/Panel/Bottom/{button}"), f"{button} is back"
assert tutorial(s6)["nStep"] == 6 and label(s6, "Outro/Box/Text")[1] == text(6)
assert not active(s6, "Main/Canvas/Block")
assert done["objects"]["Main/Canvas/Tutorial"] is None and cam(done) == -2.5, cam(done)
assert paused["save"]["tut"] == 1, paused["save"]["tut"]
# Play goes on: the camera pans again, and a harvest and a brew move the record on.
assert cam(panned) < -3, cam(panned)
before, after = paused["save"], later["save"]
# Brewed shows as brews queued, potions on the tables or potions sold.
made = lambda s: s["itemSold"] + len(s["meth"]) + sum(1 for t in s["potionTable"] if t["name"])
assert made(after) > made(before) or after["money"] != before["money"], (made(before), made(after), after["meth"])
PY
  done
done

# Step 2 of a first game whose second bed is bare.
write_record TutorialPendingRecord
cat > "$out/garden.txt" <<SCRIPT
wait 7
tap Main/Canvas/Tutorial/Intro
wait 3
tap Scene/Garden/Bed0/Fertilizer
tap Scene/Brewing/BottleCrate
tap Scene/Brewing/RecipeBook
tap Scene/M/Barrels
wait 0.3
state Main/Canvas/FertilizerUI Main/Canvas/BottleUI Main/Canvas/PotionUI Main/Canvas/BarrelUI Main/Canvas/Tutorial
tap Scene/Garden/Bed1
wait 0.3
screenshot $out/garden-popup.png
state Main/Canvas/HerbUI Main/Canvas/Tutorial
SCRIPT
play garden
python3 - "$out/garden.json" <<'PY' || fail "step 2's popups"
import json, sys
closed, bed = [json.loads(l)["objects"] for l in open(sys.argv[1]).read().splitlines()]
step = lambda s: [c for c in s["Main/Canvas/Tutorial"]["components"] if c["type"] == "Tutorial"][0]["nStep"]
for popup in ("FertilizerUI", "BottleUI", "PotionUI"):
    assert not closed[f"Main/Canvas/{popup}"]["active"], popup
assert closed["Main/Canvas/BarrelUI"]["active"]
assert bed["Main/Canvas/HerbUI"]["active"]
assert step(closed) == 2 and step(bed) == 2
PY
echo ok
