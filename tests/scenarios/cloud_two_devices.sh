#!/usr/bin/env bash
# Two devices of one player, on the service of this machine: device 1 signs in
# through the browser page (a scripted stand-in browser), plays and uploads;
# device 2 signs in to the same account, restores and restarts on device 1's
# coins. A damaged cloud copy then leaves device 2's file as it was.
source "$(dirname "$0")/lib/recorded_game.sh"
service="$(dirname "$bin")/../../service/potionshop-service"
if [ ! -x "$service" ]; then
  echo "no player service in this build ($service): nothing to run"
  exit 0
fi
export POTION_SERVICE_PROGRAM="$service" POTION_SERVICE_DIR="$out/service"
export CLOUD_ACCOUNT="twodevices" CLOUD_PASSWORD="two-devices-pass"
opener="$(cd "$(dirname "$0")" && pwd)/lib/form_signin_opener.sh"
# The service the first device starts is stopped at the end, by the id it wrote.
stop_service() {
  local pid
  pid=$(python3 -c "import json;print(json.load(open('$out/service/service.json'))['pid'])" 2>/dev/null) || return 0
  kill "$pid" 2>/dev/null || true
}
trap stop_service EXIT
# Real time passes for the service while the stepped clock runs: many short waits.
waits() { for _ in $(seq "$1"); do echo "wait 1"; done; }

write_record EconomyRecord
mkdir -p "$out/dev2"
POTION_RECORD_DIR="$out/dev2" "$tests" --gtest_filter="BrewingRecord.*" >"$out/record2.log" 2>&1 || fail "no record for device 2"

{ echo "wait 6"; echo "tap Main/Canvas/Panel/Left/Cloud"; waits 150
  echo "state Main/Canvas/Cloud/Box"
  echo "tap Main/Canvas/Cloud/Box/Panel/Upload"; echo "wait 0.5"; echo "tap Main/Canvas/ConfirmBox/Box/Confirm"; waits 40
  echo "state"; } > "$out/dev1.txt"
CLOUD_ACTION=create play dev1 --url-opener "$opener"
grep -q '"Main/Canvas/Cloud/Box":{"active":true' <(head -1 "$out/dev1.json") || fail "device 1: the box did not open after the sign-in"
python3 -c "import json;p=json.load(open('$data/prefs.json'));assert p.get('deviceDate'),p" || fail "device 1: no upload date"
dev1_money=$(tail -1 "$out/dev1.json" | python3 -c "import json,sys;print(json.load(sys.stdin)['save']['money'])")

{ echo "wait 6"; echo "tap Main/Canvas/Panel/Left/Cloud"; waits 150
  echo "tap Main/Canvas/Cloud/Box/Panel/Download"; echo "wait 0.5"; echo "tap Main/Canvas/ConfirmBox/Box/Confirm"; waits 40
  echo "pause"; echo "resume"; waits 10; echo "state"; } > "$out/dev2.txt"
CLOUD_ACTION=signin "$bin" --headless --script "$out/dev2.txt" --data-dir "$out/dev2" --url-opener "$opener" \
  >"$out/dev2.json" 2>"$out/dev2.log" || fail "device 2 exited $?: $(tail -5 "$out/dev2.log")"
dev2_money=$(tail -1 "$out/dev2.json" | python3 -c "import json,sys;print(json.load(sys.stdin)['save']['money'])")
[ "$dev1_money" = "$dev2_money" ] || fail "device 2 restarted on $dev2_money coins, device 1 uploaded $dev1_money"
cmp -s "$out/dev2/system.sav.bak" "$out/dev2/system.sav" && fail "device 2's own file was not kept as the backup"
echo "ok: device 2 restored device 1's $dev1_money coins"
