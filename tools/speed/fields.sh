#!/usr/bin/env bash
# Whole-program speed: runs game-release on the demo disc in fixed step for
# the retraces platform.ini sets (run.frames) and prints the fields played
# per second of wall time and that rate as a multiple of real time (the
# display's 60 fields a second). Goal: a multiple of at least 10.
#
#   tools/speed/fields.sh [BUILD_DIR]     (default build/release)
#
# The build directory must hold game-release and the demo disc
# (cmake --build --preset release --target game-release demo-disc).
set -euo pipefail
usage() { echo "usage: tools/speed/fields.sh [BUILD_DIR]"; sed -n '2,/^set -euo pipefail/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; }
case "${1:-}" in
  -h|--help) usage; exit 0 ;;
  -*) echo "fields.sh: unknown option \"$1\"" >&2; usage >&2; exit 2 ;;
esac
[ $# -le 1 ] || { usage >&2; exit 2; }
build=$(cd "${1:-build/release}" && pwd)
program="$build/game-release"
ini="$build/platform.ini"
for f in "$program" "$ini"; do
  if [ ! -e "$f" ]; then
    echo "fields.sh: $f not found; build game-release and demo-disc first" >&2
    exit 2
  fi
done
frames=$(sed -n 's/^run\.frames=\([0-9][0-9]*\).*/\1/p' "$ini" | tail -n 1)
if [ -z "$frames" ] || [ "$frames" -eq 0 ]; then
  echo "fields.sh: $ini sets no run.frames; the run would not end" >&2
  exit 2
fi
if ! grep -q '^clock=fixed' "$ini"; then
  echo "fields.sh: $ini does not set clock=fixed" >&2
  exit 2
fi
start=$(date +%s.%N)
( cd "$build" && PLATFORM_INI="$ini" "./game-release" >/dev/null 2>&1 )
end=$(date +%s.%N)
awk -v n="$frames" -v t0="$start" -v t1="$end" 'BEGIN {
  s = t1 - t0; if (s <= 0) s = 1e-9;
  printf "fields %d  seconds %.3f  fields_per_second %.1f  multiple_of_real_time %.2f (goal >= 10)\n",
         n, s, n / s, (n / s) / 60.0 }'
