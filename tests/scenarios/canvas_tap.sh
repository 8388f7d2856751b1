#!/usr/bin/env bash
# Driver taps go through the same routing as a finger: a tap on a canvas toggle
# flips it (and its group turns the other one off); a tap on empty screen hits nothing.
set -euo pipefail
bin="$1"; out="$2"
rm -rf "$out"; mkdir -p "$out"
printf 'frames 2\ntap Canvas/Panel/Quality/Low\nframes 1\nstate Canvas/Panel/Quality/Low Canvas/Panel/Quality/High\ntap-at 5 5\n' \
  | "$bin" --headless --scene UiDemo >"$out/stdout" 2>"$out/stderr"
python3 - "$out/stdout" <<'PY'
import json, sys
state = json.loads(open(sys.argv[1]).read().splitlines()[0])["objects"]
def is_on(path):
    return [c["isOn"] for c in state[path]["components"] if c["type"] == "Toggle"][0]
assert is_on("Canvas/Panel/Quality/Low") is True, state
assert is_on("Canvas/Panel/Quality/High") is False, state
PY
echo ok
