#!/usr/bin/env bash
# The dialog scene opens each box by a finger's tap: the alert closes on OK, a
# tap on a demo button behind an open confirm box does nothing, and the reveal
# hides itself when it has played.
set -euo pipefail
bin="$1"; out="$2"
rm -rf "$out"; mkdir -p "$out"
cat >"$out/script" <<SCRIPT
wait 1
tap Main/Canvas/Demo/Alert
wait 0.5
state Main/Canvas/AlertBox
tap Main/Canvas/AlertBox/Box/OK
tap Main/Canvas/Demo/Confirm
wait 0.5
tap-at 880 1770
frames 1
state Main/Canvas/ConfirmBox Main/Canvas/AlertBox Main/Canvas/ItemFX
tap Main/Canvas/ConfirmBox/Box/Cancel
tap Main/Canvas/Demo/Reveal
wait 0.5
screenshot $out/reveal.png
state Main/Canvas/ItemFX
wait 1.3
state Main/Canvas/ItemFX Main/Canvas/ConfirmBox
SCRIPT
"$bin" --headless --scene DialogDemo --script "$out/script" >"$out/stdout" 2>"$out/stderr"
test -s "$out/reveal.png"
python3 - "$out/stdout" <<'PY'
import json, sys
lines = [json.loads(l)["objects"] for l in open(sys.argv[1]).read().splitlines()]
active = lambda s, p: s[p]["active"]
assert active(lines[0], "Main/Canvas/AlertBox"), lines[0]
# The demo's "Reveal" button sits behind the confirm box's backdrop: its tap is swallowed.
assert active(lines[1], "Main/Canvas/ConfirmBox")
assert not active(lines[1], "Main/Canvas/AlertBox")
assert not active(lines[1], "Main/Canvas/ItemFX")
assert active(lines[2], "Main/Canvas/ItemFX")
assert not active(lines[3], "Main/Canvas/ItemFX")
assert not active(lines[3], "Main/Canvas/ConfirmBox")
PY
echo ok
