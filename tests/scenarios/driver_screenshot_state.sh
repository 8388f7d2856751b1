#!/usr/bin/env bash
# A scripted headless run: time passes exactly, the screenshot has the screen's
# size, and standard output holds nothing but parseable state lines.
set -euo pipefail
bin="$1"; out="$2"
rm -rf "$out"; mkdir -p "$out"

cat > "$out/run.txt" <<SCRIPT
# let a second pass, look, then report
wait 1
screenshot $out/shot.png
state Scene/Brewing/Caldron Nowhere
frames 30   # half a second more
state
SCRIPT

"$bin" --headless --script "$out/run.txt" --data-dir "$out/data" --seed 3 >"$out/stdout" 2>"$out/stderr"
test -d "$out/data"
# The first frame's wall-clock line is for developers: only with --verbose.
if grep -q "first frame drawn" "$out/stderr"; then echo "FAIL: developer line without --verbose" >&2; exit 1; fi
printf 'screenshot %s\n' "$out/verbose.png" | "$bin" --headless --verbose >/dev/null 2>"$out/verbose.log"
grep -q "first frame drawn at unix ms" "$out/verbose.log" || { echo "FAIL: no first-frame line with --verbose" >&2; exit 1; }

python3 - "$out" <<'PY'
import json, struct, sys
out = sys.argv[1]
with open(f"{out}/shot.png", "rb") as f:
    head = f.read(24)
assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
w, h = struct.unpack(">II", head[16:24])
assert (w, h) == (1080, 1920), (w, h)
lines = open(f"{out}/stdout").read().splitlines()
assert len(lines) == 2, lines
first, second = (json.loads(l) for l in lines)
assert first["frame"] == 60 and second["frame"] == 90, (first["frame"], second["frame"])
assert abs(second["time"] - 1.5) < 1e-3, second["time"]
assert first["objects"]["Scene/Brewing/Caldron"]["name"] == "Caldron"
assert first["objects"]["Nowhere"] is None
assert second["objects"] == {}
PY

# The screen size follows --size.
printf 'screenshot %s\n' "$out/small.png" | "$bin" --headless --size 360x640 >/dev/null 2>&1
python3 - "$out/small.png" <<'PY'
import struct, sys
head = open(sys.argv[1], "rb").read(24)
assert struct.unpack(">II", head[16:24]) == (360, 640)
PY
echo ok
