#!/usr/bin/env bash
# A finger dragged up the screen pans the camera down towards the garden and
# glides on after the release; the side buttons jump to the garden and back
# to the shop; a drag that starts on a side button does not pan. From a played
# game: a first game's tutorial keeps the camera to itself.
source "$(dirname "$0")/lib/recorded_game.sh"
played_game
cat >"$out/script" <<'SCRIPT'
wait 6
drag 540 1400 540 1000 0.25
state Camera
wait 3
state Camera
tap Main/Canvas/Panel/Side/Garden
frames 1
state Camera
tap Main/Canvas/Panel/Side/Shop
frames 1
drag 1000 1330 1000 500 0.25
wait 2
state Camera
screenshot garden.png
SCRIPT
(cd "$out" && "$bin" --headless --script script --data-dir "$data" >stdout 2>stderr)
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
