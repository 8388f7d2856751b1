#!/usr/bin/env bash
# Whole-process timings of the game, measured from outside:
#   - process start to the first drawn frame, headless at 1080 x 1920 (a fresh
#     data folder, then a second start with the rasters and the save of the
#     first) and in a 540 x 960 window;
#   - the first and a steady pause save of a new game, and the start with a save
#     (from the Google Benchmark figures);
#   - CPU of a window over 10 s, paused and live, and how many frames it presented;
#   - the full store: update, draw-list recording, rasterising, headless speed;
#   - the trigger collider step at 1,000 and 10,000 colliders.
# Medians of RUNS runs (default 10). The window figures need a display: the
# script starts Xvfb when there is none and Xvfb is installed, else skips them.
#
#   bash bench/timing.sh [BUILD_DIR]     # default build/bench (configured and built when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
RUNS=${RUNS:-10}
if [ ! -x "$BUILD/apps/potionshop/potionshop" ] || [ ! -x "$BUILD/bench/potion_bench" ]; then
  cmake --preset bench >/dev/null
  cmake --build --preset bench -j6 >/dev/null
fi
GAME=$(realpath "$BUILD/apps/potionshop/potionshop")
BENCH=$(realpath "$BUILD/bench/potion_bench")
WORK=$(mktemp -d)
XPID=""
cleanup() {
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy

median() { sort -n | awk '{a[NR]=$1} END {if (NR == 0) print "n/a"; else if (NR % 2) print a[(NR+1)/2]; else printf "%.1f\n", (a[NR/2]+a[NR/2+1])/2}'; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# Milliseconds from the launch to the game's "first frame drawn" line (written with --verbose).
first_frame_ms() {
  local start=$1 log=$2
  awk -v t="$start" '/first frame drawn at unix ms/ {printf "%.0f\n", $NF - t; exit}' "$log"
}

printf 'frames 1\nscreenshot %s/shot.png\n' "$WORK" > "$WORK/first.txt"

# ---- headless 1080 x 1920: the frame is drawn before the PNG is written, so the PNG write is not counted
cold=() warm=()
for i in $(seq "$RUNS"); do
  rm -rf "$WORK/data"
  t=$(now_ms); "$GAME" --headless --verbose --script "$WORK/first.txt" --data-dir "$WORK/data" 2> "$WORK/log" >/dev/null
  cold+=("$(first_frame_ms "$t" "$WORK/log")")
  t=$(now_ms); "$GAME" --headless --verbose --script "$WORK/first.txt" --data-dir "$WORK/data" 2> "$WORK/log" >/dev/null
  warm+=("$(first_frame_ms "$t" "$WORK/log")")
done
echo "first drawn frame, headless 1080x1920, first start (no rasters, no save): $(printf '%s\n' "${cold[@]}" | median) ms"
echo "first drawn frame, headless 1080x1920, next start (rasters and save kept): $(printf '%s\n' "${warm[@]}" | median) ms"

# ---- saves and start-up, from the benchmarks
"$BENCH" --benchmark_filter='BM_(FirstPauseSaveOfANewGame|PauseSave|StartUpWithASave|StartUpToLoadCallback)(/|$)' \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
  awk '/_median/ {sub("_median", "", $1); sub("/iterations:[0-9]+", "", $1); printf "%-40s %s %s wall, %s %s CPU\n", $1, $2, $3, $4, $5}'

# ---- the full store (20 customers, 50 brews, full storage, both beds): per-frame
# update, draw-list recording and rasterising apart, headless game s per wall s,
# and an idle new game with and without 10,000 inactive canvas objects
"$BENCH" --benchmark_filter='BM_(FullStore|IdleNewGameUpdate)' 2>/dev/null |
  awk '/^BM_/ {c = ""; for (i = 7; i <= NF; ++i) c = c " " $i; printf "%-48s %s %s %s\n", $1, $2, $3, c}'

# ---- collider step
"$BENCH" --benchmark_filter='BM_TriggerFrame(SameDensity)?/(1000|10000)$' 2>/dev/null |
  awk '/^BM_/ {c = ""; for (i = 7; i <= NF; ++i) c = c " " $i; printf "%-40s %s %s %s\n", $1, $2, $3, c}'

# ---- window 540 x 960
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  export DISPLAY=:$(( 90 + RANDOM % 400 ))
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 >/dev/null 2>&1 &
  XPID=$!
  sleep 1
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "window figures skipped: no display and no Xvfb"
  exit 0
fi
printf 'frames 1\nquit\n' > "$WORK/one.txt"
win=()
for i in $(seq "$RUNS"); do
  t=$(now_ms); "$GAME" --verbose --script "$WORK/one.txt" --data-dir "$WORK/data" 2> "$WORK/log" >/dev/null
  win+=("$(first_frame_ms "$t" "$WORK/log")")
done
echo "first drawn frame, window 540x960: $(printf '%s\n' "${win[@]}" | median) ms"

# CPU over 10 s: a run with 10 s more (live, or paused) minus a run without them.
cpu_run() {  # script -> "cpu_seconds wall_seconds presented"
  /usr/bin/time -f '%U %S %e' -o "$WORK/time" "$GAME" --verbose --script "$1" --data-dir "$WORK/data" 2> "$WORK/log" >/dev/null
  local presented
  presented=$(awk '/window frames:/ {for (i = 1; i <= NF; ++i) if ($i == "presented,") print $(i-1)}' "$WORK/log")
  awk -v p="${presented:-0}" '{printf "%.3f %.3f %s\n", $1 + $2, $3, p}' "$WORK/time"
}
printf 'wait 5\nquit\n' > "$WORK/base.txt"
printf 'wait 15\nquit\n' > "$WORK/live.txt"
# Paused frames run at 20 a second: 200 stepped frames are 10 s of a paused window.
printf 'wait 5\npause\nframes 200\nquit\n' > "$WORK/paused.txt"
read -r bc bw bp < <(cpu_run "$WORK/base.txt")
read -r lc lw lp < <(cpu_run "$WORK/live.txt")
read -r pc pw pp < <(cpu_run "$WORK/paused.txt")
awk -v c="$lc" -v w="$lw" -v bc="$bc" -v bw="$bw" -v p="$lp" -v bp="$bp" \
  'BEGIN {printf "window live 10 s (from 5 s on): %.1f %% of a core, %d frames presented in them (%d in the first 5 s)\n", 100 * (c - bc) / (w - bw), p - bp, bp}'
awk -v c="$pc" -v w="$pw" -v bc="$bc" -v bw="$bw" -v p="$pp" -v bp="$bp" \
  'BEGIN {printf "window paused 10 s: %.1f %% of a core, %d frames presented in them\n", 100 * (c - bc) / (w - bw), p - bp}'

# ---- music
find "$BUILD/assets/audio/generated" -name '*.ogg' -printf '%s\n' | awk '{s += $1} END {printf "music files: %.2f MB\n", s / 1e6}'
