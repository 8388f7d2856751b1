#!/usr/bin/env bash
# A finger dragged up the screen pans the camera down towards the garden and
# glides on after the release; the side buttons jump to the garden and back
# to the shop; a drag that starts on a side button does not pan.
set -euo pipefail
bin="$1"; out="$2"
rm -rf "$out"; mkdir -p "$out"
cat >"$out/script" <<'SCRIPT'
wait 6
# A new game's first play opens with the wand notice; it closes after 5 s.
wait 3.5
tap Main/Canvas/WandBox/Box/Close
wait 0.1
drag 540 1400 540 1000 0.25
state Camera
wait 3
state Camera
tap Main/Canvas/HUD/Side/Garden
frames 1
state Camera
tap Main/Canvas/HUD/Side/Shop
frames 1
drag 1000 1330 1000 500 0.25
wait 2
state Camera
screenshot garden.png
SCRIPT
(cd "$out" && "$bin" --headless --script script >stdout 2>stderr)
python3 - "$out/stdout" <<'PY'
import json, sys
def cam_y(line):
    return json.loads(line)["objects"]["Camera"]["position"][1]
ys = [cam_y(l) for l in open(sys.argv[1]).read().splitlines()]
assert len(ys) == 4, ys
released, glided, garden, shop = ys
assert released < -1, ys
assert glided < released - 1, ys        # the glide went on after the release
assert abs(garden - (12.98 - 46.08)) < 1e-3, ys
assert shop == 0, ys
PY
test -s "$out/garden.png"
echo ok
