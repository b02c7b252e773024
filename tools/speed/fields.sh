#!/usr/bin/env bash
# Whole-program speed: runs game-release on the demo disc in fixed step and
# prints the fields played per second of wall time and that rate as a
# multiple of real time (the display's 60 fields a second), with the
# frames the game showed in them. Goal: a multiple of at least 10.
#
#   tools/speed/fields.sh [--script FILE] [--frames N] [BUILD_DIR]
#
# BUILD_DIR (default build/release) must hold game-release and the demo
# disc (cmake --build --preset release --target game-release demo-disc).
# The run plays the demo's input script (--script; by default
# data/demo.input beside this tool's source tree, when it is there) for
# the scripted run's 4,100 retraces (--frames), with the settings of the
# build's platform.ini otherwise; with no script it plays the retraces
# platform.ini sets (run.frames), or --frames.
set -euo pipefail
usage() {
  echo "usage: tools/speed/fields.sh [--script FILE] [--frames N] [BUILD_DIR]"
  sed -n '2,/^set -euo pipefail/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'
}
here=$(cd "$(dirname "$0")" && pwd)
script=""
[ -f "$here/../../data/demo.input" ] && script="$here/../../data/demo.input"
frames=""
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    -h|--help) usage; exit 0 ;;
    --script)
      [ $# -ge 2 ] || { usage >&2; exit 2; }
      script=$2; shift 2 ;;
    --frames)
      [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*$ ]] || { echo "fields.sh: --frames takes a count" >&2; usage >&2; exit 2; }
      frames=$2; shift 2 ;;
    -*) echo "fields.sh: unknown option \"$1\"" >&2; usage >&2; exit 2 ;;
    *)
      [ -z "$build" ] || { usage >&2; exit 2; }
      build=$1; shift ;;
  esac
done
build=$(cd "${build:-build/release}" && pwd)
program="$build/game-release"
ini="$build/platform.ini"
for f in "$program" "$ini" "$build/disc"; do
  if [ ! -e "$f" ]; then
    echo "fields.sh: $f not found; build the program and the demo disc first (cmake --build --preset release --target game-release demo-disc)" >&2
    exit 2
  fi
done
if [ -n "$script" ]; then
  [ -f "$script" ] || { echo "fields.sh: no input script $script" >&2; exit 2; }
  script=$(cd "$(dirname "$script")" && pwd)/$(basename "$script")
  frames=${frames:-4100}
fi
if [ -z "$frames" ]; then
  frames=$(sed -n 's/^run\.frames=\([0-9][0-9]*\).*/\1/p' "$ini" | tail -n 1)
fi
if [ -z "$frames" ] || [ "$frames" -eq 0 ]; then
  echo "fields.sh: $ini sets no run.frames; the run would not end" >&2
  exit 2
fi
if ! grep -q '^clock=fixed' "$ini"; then
  echo "fields.sh: $ini does not set clock=fixed" >&2
  exit 2
fi
# The build's settings, then the run's (later lines win), beside the build's
# own file: its relative paths are taken from the file's folder.
run_ini=$(mktemp "$build/.fields-XXXXXX.ini")
run_log=$(mktemp)
trap 'rm -f "$run_ini" "$run_log"' EXIT
{ cat "$ini"; echo; echo "run.frames=$frames"; [ -z "$script" ] || echo "input.script=$script"; } >"$run_ini"
start=$(date +%s.%N)
rc=0
( cd "$build" && PLATFORM_INI="$run_ini" "./game-release" >"$run_log" 2>&1 ) || rc=$?
end=$(date +%s.%N)
if [ $rc -ne 0 ]; then
  echo "fields.sh: game-release ended with status $rc; the end of its output:" >&2
  tail -n 20 "$run_log" >&2
  exit $rc
fi
# The frames the game showed, from the program's last line.
shown=$(sed -n 's/^headless: [0-9]* retraces, \([0-9]*\) frames shown.*/\1/p' "$run_log" | tail -n 1)
awk -v n="$frames" -v f="${shown:-?}" -v t0="$start" -v t1="$end" 'BEGIN {
  s = t1 - t0; if (s <= 0) s = 1e-9;
  printf "fields %d  frames_shown %s  seconds %.3f  fields_per_second %.1f  multiple_of_real_time %.2f (goal >= 10)\n",
         n, f, s, n / s, (n / s) / 60.0 }'
