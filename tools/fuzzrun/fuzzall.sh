#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, side by side.
#
#   fuzzall.sh BUILD JOBS LOGDIR [SECONDS]
#
# Each target BUILD/fuzz_NAME runs for SECONDS (default 30) on a fresh
# corpus seeded from BUILD/corpus/NAME (the seeds the build writes with the
# current writers) and fuzz/corpus/NAME (those no writer makes, and inputs
# earlier fuzzing found), with a 10 s timeout per input and a
# 4 GB memory limit, JOBS targets at a time. Any crash, leak, timeout or
# memory overrun fails the run: its report and the target's name are
# printed, and the exit status is 1. Each target's output is kept in
# LOGDIR/fuzz_NAME.txt.
set -uo pipefail
usage() {
  echo "usage: tools/fuzzrun/fuzzall.sh BUILD JOBS LOGDIR [SECONDS]"
  sed -n '2,/^set -uo pipefail/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'
}
for a in "$@"; do
  case "$a" in
    -h|--help) usage; exit 0 ;;
    -*) echo "fuzzall.sh: unknown option \"$a\"" >&2; usage >&2; exit 2 ;;
  esac
done
[ $# -ge 3 ] && [ $# -le 4 ] || { usage >&2; exit 2; }
[ -d "$1" ] || { echo "fuzzall.sh: no build folder $1" >&2; exit 2; }
build=$1 jobs=$2 logdir=$3 seconds=${4:-30}
here=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$logdir"

one() {
  local f=$1 name corpus seeds rc=0
  name=$(basename "$f")
  corpus=$(mktemp -d)
  for seeds in "$(dirname "$f")/corpus/${name#fuzz_}" "$here/fuzz/corpus/${name#fuzz_}"; do
    if [ -d "$seeds" ]; then cp -r "$seeds"/. "$corpus"/; fi
  done
  "$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=0 "$corpus" \
    >"$logdir/$name.txt" 2>&1 || rc=$?
  rm -rf "$corpus"
  if [ $rc -ne 0 ]; then
    # One write, so that reports of targets failing together do not mix.
    printf 'FAILED: %s (status %d); the end of its report (%s):\n%s\n' \
      "$name" "$rc" "$logdir/$name.txt" "$(tail -n 40 "$logdir/$name.txt")"
    return 1
  fi
  echo "fuzzed $name for $seconds s"
}
export -f one
export here logdir seconds

targets=()
for f in "$build"/fuzz_*; do
  [ -x "$f" ] && [ -f "$f" ] && targets+=("$(cd "$(dirname "$f")" && pwd)/$(basename "$f")")
done
[ ${#targets[@]} -gt 0 ] || { echo "fuzzall: no fuzz targets in $build" >&2; exit 1; }
echo "fuzzall: ${#targets[@]} targets, $jobs at a time, $seconds s each"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'one "$1"' _ {}
rc=$?
[ $rc -eq 0 ] || { echo "fuzzall: a target failed" >&2; exit 1; }
