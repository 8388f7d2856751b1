#!/usr/bin/env bash
# --help succeeds; a bad command line, a bad script line or a missing script
# fails with exit code 2 and says where; a bad line met while playing ends
# with exit 2 after the pause save.
source "$(dirname "$0")/lib/recorded_game.sh"
set +e  # the exit codes are what is checked

"$bin" --help >"$out/help" 2>&1 || fail "--help exited $?"
grep -q -- "--headless" "$out/help" || fail "--help does not list --headless"

"$bin" --flap >/dev/null 2>"$out/err"; rc=$?
[ $rc -eq 2 ] || fail "unknown option exited $rc"
grep -q 'unknown option "--flap"' "$out/err" || fail "unknown option message: $(cat "$out/err")"

printf 'wait 1\n# a comment\n\nbrew potion\nwait 2\n' > "$out/bad.txt"
"$bin" --headless --script "$out/bad.txt" --data-dir "$out/untouched" >"$out/stdout" 2>"$out/err"; rc=$?
[ $rc -eq 2 ] || fail "bad command exited $rc"
grep -q 'line 4: "brew potion": unknown command "brew"' "$out/err" || fail "bad command message: $(cat "$out/err")"
[ ! -s "$out/stdout" ] || fail "stdout not empty"
[ ! -e "$out/untouched" ] || fail "a script with a bad line started the game"

# A bad line met while playing (a tap of a missing object) ends with exit 2
# after the same pause save as any other end: the harvest before it is kept.
# A game whose tutorial is done, so that play has started.
data="$out/played"
played_game "$data"
printf 'wait 5\ntap Main/Canvas/Panel/Side/Garden\nwait 0.5\ntap Scene/Garden/Bed0\nwait 3\ntap Scene/Nobody\nwait 1\n' \
  > "$out/played.txt"
"$bin" --headless --verbose --script "$out/played.txt" --data-dir "$data" >/dev/null 2>"$out/played.log"; rc=$?
[ $rc -eq 2 ] || fail "a tap of a missing object exited $rc"
grep -q 'line 6: "tap Scene/Nobody": no object "Scene/Nobody"' "$out/played.log" || fail "missing object message: $(tail -3 "$out/played.log")"
grep -q "Game Saved !!" "$out/played.log" || fail "no pause save before exit 2"

# The next start: `state` before any frame shows the record as loaded; a bad
# line on standard input (with control bytes, shown escaped) ends the same way.
printf 'state\nwait 5\nfly\033[2J\n' | "$bin" --headless --verbose --data-dir "$data" >"$out/reloaded.json" 2>"$out/reloaded.log"; rc=$?
[ $rc -eq 2 ] || fail "a bad line on standard input exited $rc"
grep -qF 'line 3: "fly\x1b[2J": unknown command "fly\x1b[2J"' "$out/reloaded.log" || fail "bad line not escaped: $(tail -2 "$out/reloaded.log" | od -c | head -5)"
! grep -q $'\033' "$out/reloaded.log" || fail "a raw escape byte reached the log"
grep -q "Game Saved !!" "$out/reloaded.log" || fail "no pause save after a bad line on standard input"
python3 - "$out/reloaded.json" <<'PY' || fail "state before the first frame"
import json, sys
first = json.loads(open(sys.argv[1]).readline())
assert first["frame"] == 0, first["frame"]
herbs = {s["name"]: s["num"] for s in first["save"]["storage"] if s["name"]}
assert herbs == {"herb_moonleaf": 2, "herb_sunpetal": 2}, first["save"]["storage"]
PY

printf 'state\nwait later\n' | "$bin" --headless >"$out/stdout" 2>"$out/err"; rc=$?
[ $rc -eq 2 ] || fail "bad argument on standard input exited $rc"
grep -q 'line 2: "wait later"' "$out/err" || fail "bad argument message: $(cat "$out/err")"
python3 -c 'import json,sys; [json.loads(l) for l in open(sys.argv[1])]' "$out/stdout" || fail "state line not JSON"

"$bin" --headless --script "$out/does-not-exist.txt" >/dev/null 2>"$out/err"; rc=$?
[ $rc -eq 2 ] || fail "missing script exited $rc"

"$bin" --headless --assets "$out/no-assets" </dev/null >/dev/null 2>"$out/err"; rc=$?
[ $rc -eq 1 ] || fail "missing scene exited $rc"
grep -q "Main" "$out/err" || fail "scene failure message: $(cat "$out/err")"
echo ok
