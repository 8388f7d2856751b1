#!/usr/bin/env bash
# A start on assets it cannot run without stops with exit 1 and names the file:
# a broken catalogue, a broken template the first scene pools, a missing font.
# The source asset folder (no fonts: those come from the build) is refused the same way.
set -uo pipefail
bin="$1"; out="$2"
rm -rf "$out"; mkdir -p "$out"
fail() { echo "FAIL: $*" >&2; exit 1; }
assets="$(dirname "$bin")/../../assets"
[ -d "$assets/scenes" ] || fail "no built assets beside $bin"
printf 'wait 1\nquit\n' >"$out/run.txt"

expect_stop() {  # what file-to-name
  code=0; timeout 60 "$bin" --headless --script "$out/run.txt" --assets "$out/a" >/dev/null 2>"$out/log" || code=$?
  [ "$code" = 1 ] || fail "$1: exit $code, not 1"
  grep -q "$2" "$out/log" || fail "$1: the message does not name $2: $(cat "$out/log")"
}
fresh() { rm -rf "$out/a"; cp -r "$assets" "$out/a"; }

fresh; echo '{"items": [' >"$out/a/data/items.json"; expect_stop "broken catalogue" "items.json"
fresh; echo '{"objects": [' >"$out/a/templates/CoinFX.json"; expect_stop "broken pooled template" "CoinFX.json"
fresh; rm "$out/a/fonts/NotoSans-Bold.ttf"; expect_stop "missing font" "NotoSans-Bold.ttf"
fresh; : >"$out/a/fonts/Loma.ttf"; expect_stop "empty font" "Loma.ttf"
# A damaged sound does not stop the game, but a silent run decodes it and names it.
fresh; head -c 30 "$assets/audio/generated/noti/01.wav" >"$out/a/audio/generated/noti/01.wav"
code=0; timeout 60 "$bin" --headless --script "$out/run.txt" --assets "$out/a" >/dev/null 2>"$out/log" || code=$?
[ "$code" = 0 ] || fail "a damaged sound exited $code"
grep -q "noti/01.wav" "$out/log" || fail "the damaged sound is not named: $(cat "$out/log")"
fresh; head -c 200 "$assets/audio/generated/bgm1/01.ogg" >"$out/a/audio/generated/bgm1/01.ogg"
code=0; timeout 60 "$bin" --headless --script "$out/run.txt" --assets "$out/a" >/dev/null 2>"$out/log" || code=$?
[ "$code" = 0 ] || fail "a damaged music file exited $code"
grep -q "bgm1/01.ogg" "$out/log" || fail "the damaged music file is not named: $(cat "$out/log")"
fresh; code=0; timeout 60 "$bin" --headless --script "$out/run.txt" --assets "$out/a" >/dev/null 2>"$out/log" || code=$?
[ "$code" = 0 ] || fail "the intact copy exited $code: $(tail -3 "$out/log")"
! grep -q "Audio: cannot" "$out/log" || fail "an intact sound was reported unreadable: $(grep 'Audio: cannot' "$out/log")"
echo ok
