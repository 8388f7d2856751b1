# Sourced by the driver flows that start from a record written by a game test.
# Arguments of the flow: the program, its output folder, the game test program.
set -euo pipefail
bin="$1"; out="$2"; tests="$3"
rm -rf "$out"; mkdir -p "$out"
data="$out/data"
fail() { echo "FAIL: $*" >&2; exit 1; }

# write_record SUITE [FOLDER]: the game test suite SUITE writes its record into
# FOLDER ($data when none).
write_record() {
  local into="${2:-$data}"
  POTION_RECORD_DIR="$into" "$tests" --gtest_filter="$1.*" >"$out/record.log" 2>&1 \
    || fail "the record was not written: $(tail -5 "$out/record.log")"
  test -s "$into/system.sav" || fail "no record in $into"
}

# played_game [FOLDER]: a new game whose tutorial is done, for flows that need
# a game that saves from its first pause.
played_game() { write_record TutorialRecord "$@"; }

# play NAME [OPTION ...]: runs $out/NAME.txt on $data; state lines go to
# $out/NAME.json and the log to $out/NAME.log.
play() {
  local name="$1"; shift
  "$bin" --headless --script "$out/$name.txt" --data-dir "$data" "$@" >"$out/$name.json" 2>"$out/$name.log" \
    || fail "the $name run exited $?: $(tail -5 "$out/$name.log")"
}
