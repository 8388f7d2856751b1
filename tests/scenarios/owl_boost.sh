#!/usr/bin/env bash
# On a played game with every customer kind unlocked, a tap on the owl's perch
# starts the boost: the ring, the label and the spawner's `attracting` show it,
# and more customers come in over the next minute than over the minute before.
# A pause 45 s into a boost stores about 75 s and a restart counts on from
# there. Screenshots of the perch, the owl in flight, the ring and the
# button's question in English and Thai, at 1080x1920 and 1080x2340.
source "$(dirname "$0")/lib/recorded_game.sh"
write_record OwlRecord
cp "$data/system.sav" "$out/record.sav"
fresh_record() { rm -rf "$data"; mkdir -p "$data"; cp "$out/record.sav" "$data/system.sav"; }

{
  echo "wait 5"
  echo "state Main/Canvas/AttractCustomer Scene/Owl"
  for i in $(seq 1 60); do echo "wait 1"; echo "state Customers"; done
  echo "tap Scene/Owl"
  echo "state Main/Canvas/AttractCustomer Scene/Owl"
  for i in $(seq 1 60); do echo "wait 1"; echo "state Customers"; done
} > "$out/boost.txt"
play boost

fresh_record
printf 'wait 5\ntap Scene/Owl\nwait 45\npause\nstate Main/Canvas/AttractCustomer\n' > "$out/pause.txt"
play pause
printf 'wait 0.5\nstate Main/Canvas/AttractCustomer Scene/Owl Customers\nwait 3\nstate Main/Canvas/AttractCustomer\n' > "$out/resume.txt"
play resume

for lang in EN TH; do
  for size in 1080x1920 1080x2340; do
    fresh_record
    tag="$(echo "$lang" | tr A-Z a-z)-$size"
    cat > "$out/look-$tag.txt" <<SCRIPT
wait 5
screenshot $out/perch-$tag.png
tap Main/Canvas/AttractCustomer/Button
wait 0.5
screenshot $out/confirm-$tag.png
tap Main/Canvas/ConfirmBox/Box/Cancel
wait 0.5
tap Scene/Owl
wait 1.2
screenshot $out/flight-$tag.png
wait 4
screenshot $out/ring-$tag.png
SCRIPT
    play "look-$tag" --device-lang "$lang" --size "$size"
    for shot in perch confirm flight ring; do test -s "$out/$shot-$tag.png" || fail "no $shot-$tag.png"; done
  done
done

python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]

def comp(obj, kind):
    return next(c for c in obj["components"] if c["type"] == kind)

def child(obj, name):
    return next(c for c in obj.get("children", []) if c["name"] == name)

def boost(state):
    ui = state["objects"]["Main/Canvas/AttractCustomer"]
    ring = child(ui, "Ring")
    label = comp(child(child(ring, "Label"), "Value"), "Text")["text"]
    return ring["active"], comp(ring, "Image")["fillAmount"], label, child(ui, "Sign")["active"]

lines = [json.loads(l) for l in open(f"{out}/boost.json")]
idle, before, started, after = lines[0], lines[1:61], lines[61], lines[62:]
assert boost(idle)[0] is False and boost(idle)[3] is False, boost(idle)
assert child(idle["objects"]["Scene/Owl"], "Bird")["active"] is True
ring, fill, label, sign = boost(started)
assert ring and sign and label == "02:00" and fill == 1.0, boost(started)
assert child(started["objects"]["Scene/Owl"], "Bird")["active"] is False  # the owl has left its perch

def arrivals(samples):
    count, present = 0, None
    for s in samples:
        kinds = {comp(k, "Customer")["index"] for k in s["objects"]["Customers"].get("children", [])}
        if present is not None:
            count += len(kinds - present)
        present = kinds
    return count

def attracting(s):
    return comp(s["objects"]["Customers"], "CustomerManager")["attracting"]

assert not any(attracting(s) for s in before) and all(attracting(s) for s in after)
n_before, n_after = arrivals(before), arrivals([before[-1]] + after)
assert n_after > n_before, (n_before, n_after)

paused = json.loads(open(f"{out}/pause.json").readline())
assert abs(paused["save"]["attractTime"] - 75) < 0.1, paused["save"]["attractTime"]
assert boost(paused)[2] == "01:15", boost(paused)

resumed = [json.loads(l) for l in open(f"{out}/resume.json")]
ring, fill, label, sign = boost(resumed[0])
assert ring and sign and abs(fill - 74.5 / 120) < 0.01 and label == "01:15", boost(resumed[0])
assert attracting(resumed[0])
assert child(resumed[0]["objects"]["Scene/Owl"], "Bird")["active"] is False
assert boost(resumed[1])[2] == "01:12", boost(resumed[1])
print("arrivals in the minute before:", n_before, "and during the boost:", n_after)
PY
echo ok
