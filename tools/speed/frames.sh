#!/usr/bin/env bash
# Whole frames of the scripted run on one drawing thread: writes frame files
# (gx.frame_file) at several display copies of the demo's input script and
# replays them with bench_gx_frame on one host thread, round after round;
# prints each frame's best time in milliseconds and the sum of the bests.
# Given several builds, each round takes them in turn, so that a comparison
# holds while the machine's speed drifts (quote the sums, not one run).
#
#   tools/speed/frames.sh [--rounds N] [--at LIST] BUILD_DIR [BUILD_DIR ...]
#
# LIST: display copies, comma-separated (default 88,500,1000,1500,2200,3000,
# 3700). The frame files come from the first build's game-release and demo
# disc; every build needs bench_gx_frame (cmake --build --preset release
# --target game-release demo-disc bench_gx_frame). A replay whose display
# copy differs from the one written fails, as in bench_gx_frame.
set -euo pipefail
usage() {
  echo "usage: tools/speed/frames.sh [--rounds N] [--at LIST] BUILD_DIR [BUILD_DIR ...]"
  sed -n '2,/^set -euo pipefail/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'
}
here=$(cd "$(dirname "$0")" && pwd)
script="$here/../../data/demo.input"
rounds=5
at_list="88,500,1000,1500,2200,3000,3700"
builds=()
while [ $# -gt 0 ]; do
  case "$1" in
    -h|--help) usage; exit 0 ;;
    --rounds)
      [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*$ ]] || { echo "frames.sh: --rounds takes a count" >&2; exit 2; }
      rounds=$2; shift 2 ;;
    --at)
      [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*(,[1-9][0-9]*)*$ ]] || { echo "frames.sh: --at takes display copies, comma-separated" >&2; exit 2; }
      at_list=$2; shift 2 ;;
    -*) echo "frames.sh: unknown option \"$1\"" >&2; usage >&2; exit 2 ;;
    *) builds+=("$(cd "$1" && pwd)"); shift ;;
  esac
done
[ ${#builds[@]} -ge 1 ] || { usage >&2; exit 2; }
[ -f "$script" ] || { echo "frames.sh: no input script $script" >&2; exit 2; }
first=${builds[0]}
for f in "$first/game-release" "$first/platform.ini"; do
  [ -e "$f" ] || { echo "frames.sh: $f not found; build game-release and demo-disc first" >&2; exit 2; }
done
for b in "${builds[@]}"; do
  [ -x "$b/bench_gx_frame" ] || { echo "frames.sh: $b/bench_gx_frame not found" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The frame files, written side by side (each run stops a little past its
# display copy: a retrace shows at most one new picture).
files=()
pids=()
IFS=, read -r -a ats <<<"$at_list"
for at in "${ats[@]}"; do
  { cat "$first/platform.ini"; echo
    echo "input.script=$script"; echo "run.frames=$((at * 11 / 10 + 100))"
    echo "gx.frame_file=$work/f$at.gxf"; echo "gx.frame_at=$at"
  } >"$work/f$at.ini"
  ( cd "$first" && PLATFORM_INI="$work/f$at.ini" ./game-release >"$work/f$at.log" 2>&1 ) &
  pids+=($!)
  files+=("$work/f$at.gxf")
done
for p in "${pids[@]}"; do wait "$p" || true; done
for f in "${files[@]}"; do
  [ -s "$f" ] || { echo "frames.sh: no frame file $(basename "$f") (the run ended before that display copy?)" >&2; exit 1; }
done
list=$(IFS=:; echo "${files[*]}")
for r in $(seq "$rounds"); do
  for i in "${!builds[@]}"; do
    GX_FRAME_FILES="$list" "${builds[$i]}/bench_gx_frame" --benchmark_filter='one-thread' >"$work/out" 2>&1 ||
      { echo "frames.sh: the replay failed in ${builds[$i]}:" >&2; tail -n 5 "$work/out" >&2; exit 1; }
    sed -n "s#^BM_GXFrame/f\([0-9]*\)\.gxf/one-thread .*ms_per_frame=\([0-9.]*\).*#$i \1 \2#p" "$work/out" >>"$work/times"
  done
done
awk -v n="${#builds[@]}" -v ats="$at_list" '
  { k = $1 " " $2; if (!(k in best) || $3 < best[k]) best[k] = $3 }
  END {
    m = split(ats, at, ",");
    for (i = 0; i < n; i++) {
      line = ""; sum = 0;
      for (j = 1; j <= m; j++) { k = i " " at[j]; line = line sprintf(" %s=%.2f", at[j], best[k]); sum += best[k] }
      printf "%d%s  sum %.2f ms\n", i, line, sum
    }
  }' "$work/times" | while read -r i rest; do echo "${builds[$i]}: $rest"; done
