#!/usr/bin/env bash
# Whole-program speed in a window: runs game-release (or --program) on
# the demo disc with the window back end (-backend=window) under a virtual
# X server (xvfb-run) on the real clock, and prints what the window reported at
# the end: the fields of real time that passed, the retraces the program
# saw, how many of them presented a new picture, how many of those
# differed from the picture before, and the presented share of the
# fields. Goal: at least 99% of the fields presented. The load average
# of the machine is printed beside the figures.
#
#   tools/speed/window.sh [--script FILE] [--seconds N] [--program NAME] [BUILD_DIR]
#
# BUILD_DIR (default build/release) must hold the program (--program;
# game-release by default, game-dev for the development build), built with
# SDL2, and the demo disc (cmake --build --preset release --target
# game-release demo-disc); xvfb-run comes with the package xvfb. The run
# plays the demo's input script (--script; by default data/demo.input
# beside this tool's source tree, when it is there) for N seconds of
# fields (--seconds, default 30: 60 fields a second on the build's NTSC
# display, 50 for PAL), with the settings of the build's platform.ini
# otherwise. The program's whole output is kept in window.log in the
# build's host folder.
set -euo pipefail
usage() {
  echo "usage: tools/speed/window.sh [--script FILE] [--seconds N] [--program NAME] [BUILD_DIR]"
  sed -n '2,/^set -euo pipefail/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'
}
here=$(cd "$(dirname "$0")" && pwd)
script=""
[ -f "$here/../../data/demo.input" ] && script="$here/../../data/demo.input"
seconds=30
name=game-release
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    -h|--help) usage; exit 0 ;;
    --script)
      [ $# -ge 2 ] || { usage >&2; exit 2; }
      script=$2; shift 2 ;;
    --seconds)
      [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*$ ]] || { echo "window.sh: --seconds takes a count" >&2; usage >&2; exit 2; }
      seconds=$2; shift 2 ;;
    --program)
      [ $# -ge 2 ] && [[ "$2" =~ ^[A-Za-z0-9._-]+$ ]] || { echo "window.sh: --program takes a program's name" >&2; usage >&2; exit 2; }
      name=$2; shift 2 ;;
    -*) echo "window.sh: unknown option \"$1\"" >&2; usage >&2; exit 2 ;;
    *)
      [ -z "$build" ] || { usage >&2; exit 2; }
      build=$1; shift ;;
  esac
done
build=$(cd "${build:-build/release}" && pwd)
program="$build/$name"
ini="$build/platform.ini"
for f in "$program" "$ini" "$build/disc"; do
  if [ ! -e "$f" ]; then
    echo "window.sh: $f not found; build $name and the demo disc first (cmake --build --preset ${name#game-} --target $name demo-disc)" >&2
    exit 2
  fi
done
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "window.sh: xvfb-run not found (apt-get install xvfb)" >&2
  exit 2
fi
if [ -n "$script" ]; then
  [ -f "$script" ] || { echo "window.sh: no input script $script" >&2; exit 2; }
  script=$(cd "$(dirname "$script")" && pwd)/$(basename "$script")
fi
rate=60
if grep -q '^video=pal' "$ini"; then
  rate=50
fi
frames=$(( seconds * rate ))
# The build's settings, then the run's (later lines win).
run_ini=$(mktemp)
out=$(mktemp)
trap 'rm -f "$run_ini" "$out"' EXIT
{
  cat "$ini"; echo
  echo "backend=window"
  echo "window.clock=real"
  echo "window.fallback=none"
  echo "run.frames=$frames"
  [ -z "$script" ] || echo "input.script=$script"
} >"$run_ini"
load_before=$(cut -d' ' -f1 /proc/loadavg)
status=0
( cd "$build" && PLATFORM_INI="$run_ini" xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" \
    "./$name" -backend=window >"$out" 2>&1 ) || status=$?
load_after=$(cut -d' ' -f1 /proc/loadavg)
host=$(sed -n 's/^host\.root=//p' "$run_ini" | tail -n 1)
if [ -n "$host" ] && [ -d "$host" ]; then
  cp "$out" "$host/window.log"
fi
line=$(grep -a '^window: [0-9]* fields, ' "$out" | tail -n 1 || true)
if [ -z "$line" ]; then
  echo "window.sh: the run (exit status $status) reported no window counts; its output's end:" >&2
  tail -n 20 "$out" >&2
  exit 1
fi
echo "$line" | awk -v l0="$load_before" -v l1="$load_after" -v st="$status" '{
  f = $2; r = $4; p = $6; d = $8; s = $12;
  printf "fields %d  retraces %d  presented %d  distinct %d  seconds %.1f  presented_share %.1f%% (goal >= 99%%)  distinct_per_second %.1f  load_average %s..%s  exit %d\n",
         f, r, p, d, s, (f ? 100.0 * p / f : 0), (s > 0 ? d / s : 0), l0, l1, st }'
if [ "$status" -ne 0 ]; then
  echo "window.sh: $name ended with status $status; its output's end:" >&2
  grep -av '^window: [0-9]* fields, ' "$out" | tail -n 20 >&2
  exit "$status"
fi
