#!/usr/bin/env bash
# --help succeeds; a bad command line, a bad script line or a missing script
# fails with exit code 2 and says where.
set -uo pipefail
bin="$1"; out="$2"
rm -rf "$out"; mkdir -p "$out"
fail() { echo "FAIL: $*"; exit 1; }

"$bin" --help >"$out/help" 2>&1 || fail "--help exited $?"
grep -q -- "--headless" "$out/help" || fail "--help does not list --headless"

"$bin" --flap >/dev/null 2>"$out/err"; rc=$?
[ $rc -eq 2 ] || fail "unknown option exited $rc"
grep -q 'unknown option "--flap"' "$out/err" || fail "unknown option message: $(cat "$out/err")"

printf 'wait 1\n# a comment\n\nbrew potion\nwait 2\n' > "$out/bad.txt"
"$bin" --headless --script "$out/bad.txt" >"$out/stdout" 2>"$out/err"; rc=$?
[ $rc -eq 2 ] || fail "bad command exited $rc"
grep -q 'line 4: "brew potion": unknown command "brew"' "$out/err" || fail "bad command message: $(cat "$out/err")"
[ ! -s "$out/stdout" ] || fail "stdout not empty"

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
