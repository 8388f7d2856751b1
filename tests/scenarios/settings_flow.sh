#!/usr/bin/env bash
# The settings box through taps: the gear opens it, a tap on the music slider
# and a drag on the darkness slider move them, "Español" relabels the box in
# Spanish at once; after a restart the volumes, "dark" and "ES" are kept and the
# labels read Spanish in their Latin font. Screenshots of the box in all four
# languages at 1080 x 1920 and 1080 x 2340, and a run that reports a phone with
# a 100-pixel top cut-out: the head-up display sits below it.
source "$(dirname "$0")/lib/recorded_game.sh"
write_record EconomyRecord
box=Main/Canvas/Setting/Box

cat > "$out/choose.txt" <<SCRIPT
wait 5
tap Main/Canvas/Panel/Top/ButtonSetting
wait 0.6
screenshot $out/settings-en.png
# Screen pixels from the top: a quarter along the music slider, the darkness knob dragged left.
drag 400 479 402 479 0.05
drag 778 808 420 808 0.4
wait 0.2
tap $box/ES
wait 0.2
screenshot $out/settings-es.png
state $box/MusicSlider $box/DarkSlider $box/TextVolume $box/TextDark $box/Quality/High/Label
tap $box/Close
wait 0.2
state Main/Canvas/Setting
SCRIPT
play choose --device-lang EN

cat > "$out/restart.txt" <<SCRIPT
wait 5
tap Main/Canvas/Panel/Top/ButtonSetting
wait 0.6
state $box/MusicSlider $box/SoundSlider $box/DarkSlider $box/TextVolume $box/TextDark $box/TextLanguage $box/ES $box/EN
SCRIPT
play restart --device-lang EN

# The other languages, picked in the box, on two phone shapes.
for size in 1080x1920 1080x2340; do
  cat > "$out/langs-$size.txt" <<SCRIPT
wait 5
tap Main/Canvas/Panel/Top/ButtonSetting
wait 0.6
tap $box/TH
wait 0.2
screenshot $out/settings-th-$size.png
tap $box/FR
wait 0.2
screenshot $out/settings-fr-$size.png
tap $box/EN
wait 0.2
screenshot $out/settings-en-$size.png
tap $box/ES
wait 0.2
screenshot $out/settings-es-$size.png
SCRIPT
  play "langs-$size" --size "$size"
done

# A phone with a cut-out at the top: 420 dpi, 4 GB, 1.5 GHz, the top 100 pixels unsafe.
cat > "$out/cutout.txt" <<SCRIPT
wait 5
screenshot $out/cutout-1080x2340.png
state Main/Canvas/Panel Main/Canvas
SCRIPT
play cutout --size 1080x2340 --device "dpi=420 memory=4096 cpu=1500 safe=0,0,1080,2240"
cat > "$out/cutout-1920.txt" <<SCRIPT
wait 5
screenshot $out/cutout-1080x1920.png
SCRIPT
play cutout-1920 --size 1080x1920 --device "dpi=420 memory=4096 cpu=1500 safe=0,0,1080,1820"

# A first game: the tutorial hides the gear until it ends.
printf 'wait 5\nstate Main/Canvas/Panel/Top/ButtonSetting\n' > "$out/first.txt"
"$bin" --headless --script "$out/first.txt" --data-dir "$out/first-data" >"$out/first.json" 2>"$out/first.log" \
  || fail "the first game exited $?: $(tail -5 "$out/first.log")"

for f in settings-en settings-es cutout-1080x2340 cutout-1080x1920; do test -s "$out/$f.png" || fail "no $f.png"; done
for size in 1080x1920 1080x2340; do
  for l in th fr en es; do test -s "$out/settings-$l-$size.png" || fail "no settings-$l-$size.png"; done
done
grep -q "^75%" "$out/cutout.log" || grep -q "75%" "$out/cutout.log" || fail "the phone's resolution was not chosen: $(tail -3 "$out/cutout.log")"
grep -q "Screen Resolution Set to: 810x1755 dpi : 420" "$out/cutout.log" || fail "no resolution line in $(tail -3 "$out/cutout.log")"
# The desktop reports no density: its resolution stays.
if grep -q "Screen Resolution Set to" "$out/choose.log"; then fail "a desktop run changed its resolution"; fi

python3 - "$out" "$data" <<'PY'
import json, sys
out, data = sys.argv[1], sys.argv[2]
def comp(obj, kind):
    return next(c for c in obj["components"] if c["type"] == kind)
box = "Main/Canvas/Setting/Box"
chosen, closed = [json.loads(l) for l in open(f"{out}/choose.json").read().splitlines()]
o = chosen["objects"]
music = comp(o[f"{box}/MusicSlider"], "Slider")["value"]
dark = comp(o[f"{box}/DarkSlider"], "Slider")["value"]
assert 0.1 < music < 0.35, music
assert 0.1 < dark < 0.6, dark
assert comp(o[f"{box}/TextVolume"], "Text")["text"] == "Ajuste de volumen"
assert comp(o[f"{box}/TextDark"], "Text")["text"] == "Darkness"
assert comp(o[f"{box}/Quality/High/Label"], "Text")["text"] == "Alto"
assert closed["objects"]["Main/Canvas/Setting"]["active"] is False

after = json.loads(open(f"{out}/restart.json").read().splitlines()[0])
a = after["objects"]
assert abs(comp(a[f"{box}/MusicSlider"], "Slider")["value"] - music) < 1e-4, "music volume kept"
assert abs(comp(a[f"{box}/DarkSlider"], "Slider")["value"] - dark) < 1e-4, "darkness kept"
assert comp(a[f"{box}/SoundSlider"], "Slider")["value"] == 0.5, "a record without stored volumes plays at half"
for name, text in [("TextVolume", "Ajuste de volumen"), ("TextDark", "Darkness"), ("TextLanguage", "Idioma")]:
    t = comp(a[f"{box}/{name}"], "Text")
    assert t["text"] == text, (name, t["text"])
    assert t["font"] == "NotoSans-Bold.ttf", (name, t["font"])
assert comp(a[f"{box}/ES"], "Button")["interactable"] is False
assert comp(a[f"{box}/EN"], "Button")["interactable"] is True
prefs = json.load(open(f"{data}/prefs.json"))
assert prefs["Lang"] == "ES" and abs(prefs["dark"] - dark) < 1e-4 and abs(prefs["Music"] - music) < 1e-4, prefs

cut = json.loads(open(f"{out}/cutout.json").read().splitlines()[0])["objects"]
hud = comp(cut["Main/Canvas/Panel"], "RectTransform")
# Stretched over the canvas less the inset: 100 screen pixels off the top, in canvas units.
top = hud["anchoredPosition"][1] + hud["sizeDelta"][1] * (1 - hud["pivot"][1])
assert top < -50 and hud["sizeDelta"][1] < 0, hud

first = json.loads(open(f"{out}/first.json").read().splitlines()[0])["objects"]
assert first["Main/Canvas/Panel/Top/ButtonSetting"]["active"] is False, "hidden during the tutorial"
print("ok")
PY
