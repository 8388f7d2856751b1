#!/usr/bin/env bash
# Runs that must never lose a save or fail in silence: a second copy on one data
# folder, a save that fails at quit, stop signals, a closed output, no display,
# bad --script and --scene values, stale temp files. A first game saves only
# once its tutorial is played through, so the runs that need a save play it.
set -uo pipefail
bin="$1"; out="$2"
rm -rf "$out"; mkdir -p "$out"
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/lib/tutorial_taps.sh"

# Starts the game reading commands from a FIFO; sets $pid and opens fd 7 to write to it.
start_fed() {  # data-dir log [extra args...]
  local data="$1" log="$2"; shift 2
  rm -f "$out/fifo"; mkfifo "$out/fifo"
  if [ -n "$data" ]; then
    "$bin" --headless --verbose --data-dir "$data" "$@" <"$out/fifo" >/dev/null 2>"$log" &
  else
    "$bin" --headless --verbose "$@" <"$out/fifo" >/dev/null 2>"$log" &
  fi
  pid=$!
  exec 7>"$out/fifo"
}
wait_for_log() {  # log text
  for _ in $(seq 1 1200); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.05; done
  return 1
}

# --- two games on one folder: the second says so and exits 1; the first goes on.
data="$out/shared"
start_fed "$data" "$out/first.log"
echo "frames 1" >&7
wait_for_log "$out/first.log" "on save data Loaded" || fail "the first game did not start"
"$bin" --headless --data-dir "$data" </dev/null >/dev/null 2>"$out/second.log"; code=$?
[ "$code" = 1 ] || fail "second game on one folder exited $code"
grep -q "in use by another running copy" "$out/second.log" || fail "second game did not say why: $(cat "$out/second.log")"
{ tutorial_taps; printf 'quit\n'; } >&7; exec 7>&-
wait "$pid"; code=$?
[ "$code" = 0 ] || fail "first game exited $code"
grep -q "Game Saved !!" "$out/first.log" || fail "first game did not save"

# --- a save that fails at quit: exit 3, and the log says why.
data="$out/vanishing"
start_fed "$data" "$out/vanish.log"
{ tutorial_taps; printf 'pause\nresume\n'; } >&7
wait_for_log "$out/vanish.log" "Game Saved !!" || fail "game did not start"
mv "$data" "$data.gone" && : >"$data"  # the folder is now a file: nothing can be written there
echo "quit" >&7; exec 7>&-
wait "$pid"; code=$?
[ "$code" = 3 ] || fail "a failed final save exited $code"
grep -q "could not be saved" "$out/vanish.log" || fail "no message for the failed save"

# --- stop signals: the pause save runs, the exit code names the signal, the temp folder goes.
for sig in TERM INT HUP; do
  start_fed "" "$out/sig-$sig.log"
  # A pause once the title is gone marks the moment play has started, however slow the machine.
  { tutorial_taps; printf 'pause\nresume\n'; } >&7
  wait_for_log "$out/sig-$sig.log" "Game Saved !!" || fail "game did not start ($sig)"
  kill -s "$sig" "$pid"
  wait "$pid"; code=$?
  exec 7>&-
  want=$((128 + $(kill -l "$sig")))
  [ "$code" = "$want" ] || fail "SIG$sig: exit $code, not $want"
  [ "$(grep -c "Game Saved !!" "$out/sig-$sig.log")" -ge 2 ] || fail "SIG$sig: no pause save: $(tail -3 "$out/sig-$sig.log")"
  tmp=$(sed -n 's/.*data folder: //p' "$out/sig-$sig.log" | head -1)
  [ -n "$tmp" ] && [ ! -e "$tmp" ] || fail "SIG$sig: temporary data folder left: $tmp"
done

# --- a closed standard output stops the run cleanly, after the pause save.
{ tutorial_taps; printf 'state\nwait 1\nstate\nwait 1\nstate\n'; } >"$out/states.txt"
"$bin" --headless --verbose --script "$out/states.txt" 2>"$out/pipe.log" | true
code=${PIPESTATUS[0]}
[ "$code" = 141 ] || fail "closed output: exit $code"
grep -q "Game Saved !!" "$out/pipe.log" || fail "closed output: no pause save"
tmp=$(sed -n 's/.*data folder: //p' "$out/pipe.log" | head -1)
[ -n "$tmp" ] && [ ! -e "$tmp" ] || fail "closed output: temporary data folder left: $tmp"

# --- a window without a display fails at once.
code=0; SDL_VIDEODRIVER=dummy timeout 20 "$bin" --data-dir "$out/win" 2>"$out/nodisplay.log" || code=$?
[ "$code" = 1 ] || fail "window without a display exited $code"
grep -q "no display" "$out/nodisplay.log" || fail "no message for the missing display"

# --- options: a script must be a file, a scene a scene name.
printf 'quit\n' >"$out/quit.txt"
check_exit() {  # expected description args...
  local want="$1" what="$2"; shift 2
  code=0; timeout 20 "$bin" --headless "$@" >/dev/null 2>"$out/opt.log" || code=$?
  [ "$code" = "$want" ] || fail "$what: exit $code, not $want ($(cat "$out/opt.log"))"
}
check_exit 2 "folder as script" --script "$out"
check_exit 2 "missing script" --script "$out/none.txt"
for scene in ../scenes/Main /etc/passwd _clear Nowhere "Main/../Main" ""; do
  check_exit 2 "scene \"$scene\"" --script "$out/quit.txt" --scene "$scene"
done
check_exit 0 "scene Main" --script "$out/quit.txt" --scene Main

# --- a save file the system cannot read stops the start and is left alone.
mkdir -p "$out/ioerr/system.sav"
printf 'frames 1\nquit\n' >"$out/frame.txt"
check_exit 1 "unreadable save file" --script "$out/frame.txt" --data-dir "$out/ioerr"
grep -q "left as it is" "$out/opt.log" || fail "no message for the unreadable save file"
# A failed start, not a fault of the script's first line.
! grep -q "line 1" "$out/opt.log" || fail "the unreadable save was blamed on the script: $(cat "$out/opt.log")"
[ -d "$out/ioerr/system.sav" ] && [ -z "$(ls "$out/ioerr" | grep -v '^system.sav$')" ] || fail "the unreadable file was touched: $(ls -a "$out/ioerr")"

# --- temp files of a killed run are removed at start; other files are not.
data="$out/stale"; mkdir -p "$data"
: >"$data/system.sav.4242-0badf00d.tmp"; : >"$data/prefs.json.tmp"; : >"$data/notes.tmp"
check_exit 0 "stale temps" --script "$out/quit.txt" --data-dir "$data"
[ ! -e "$data/system.sav.4242-0badf00d.tmp" ] && [ ! -e "$data/prefs.json.tmp" ] || fail "stale temps left: $(ls "$data")"
[ -e "$data/notes.tmp" ] || fail "a file that is not ours was removed"
echo ok
