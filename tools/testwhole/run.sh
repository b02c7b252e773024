#!/usr/bin/env bash
# Runs every test program of a build whole, as one process each (all its
# tests one after another, as a person running the program would), N at a
# time, and fails if any program fails or outlives its time limit. CTest
# runs each test in a process of its own, so a test that leaves state for
# the next, or a kit that cannot start twice, shows only here.
#
#   tools/testwhole/run.sh BUILD_DIR [JOBS] [TIMEOUT_SECONDS]
#
# Each program runs in a fresh folder of its own (BUILD_DIR/testwhole/NAME,
# or TESTWHOLE_OUT/NAME) with the environment CTest gives it; its output is
# kept there as log.txt and printed when it fails.
#
# TESTWHOLE_SPLIT="NAME=K ..." runs the named programs as K processes each
# (every K-th test, one after another in one process), for programs of long
# whole-game runs that would not fit the time limit in one; every other
# program runs whole. The share goes by --gtest_filter, not by GoogleTest's
# shard variables, which the child processes those tests start would
# inherit.
#
# TESTWHOLE_SKIP="NAME ..." leaves the named programs out.
#
# TESTWHOLE_ARGS is given to every program as well, for instance
# "--gtest_shuffle --gtest_random_seed=7" to run the tests in another order.
set -uo pipefail
usage() {
  echo "usage: tools/testwhole/run.sh BUILD_DIR [JOBS] [TIMEOUT_SECONDS]"
  sed -n '2,/^set -uo pipefail/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'
}
for a in "$@"; do
  case "$a" in
    -h|--help) usage; exit 0 ;;
    -*) echo "run.sh: unknown option \"$a\"" >&2; usage >&2; exit 2 ;;
  esac
done
[ $# -ge 1 ] && [ $# -le 3 ] || { usage >&2; exit 2; }
[ -d "$1" ] || { echo "run.sh: no build folder $1" >&2; exit 2; }
build=$1
jobs=${2:-$(nproc)}
limit=${3:-600}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$build" && pwd) || exit 2
out=${TESTWHOLE_OUT:-$build/testwhole}

declare -A split=() skip=()
for kv in ${TESTWHOLE_SPLIT:-}; do
  split[${kv%%=*}]=${kv#*=}
done
for n in ${TESTWHOLE_SKIP:-}; do
  skip[$n]=1
done

# Entries are PATH or PATH@INDEX/COUNT for one shard of a split program.
programs=()
for p in "$build"/*_tests; do
  [ -x "$p" ] || continue
  [ -n "${skip[$(basename "$p")]:-}" ] && continue
  k=${split[$(basename "$p")]:-1}
  if [ "$k" -gt 1 ]; then
    for ((i = 0; i < k; i++)); do programs+=("$p@$i/$k"); done
  else
    programs+=("$p")
  fi
done
if [ ${#programs[@]} -eq 0 ]; then
  echo "run.sh: no test programs in $build" >&2
  exit 2
fi
rm -rf "$out"
mkdir -p "$out"

# The folder name of an entry: NAME, or NAME.INDEX for a share.
entry_name() {
  local e=$1 shard=
  [[ $e == *@* ]] && shard=".${e#*@}" && shard=${shard%/*}
  echo "$(basename "${e%@*}")$shard"
}

# One entry: its exit code goes to rc, its seconds to secs.
run_one() {
  local e=$1 p=${1%@*} name dir t0 rc shards=()
  name=$(entry_name "$e")
  dir="$out/$name"
  mkdir -p "$dir"
  if [[ $e == *@* ]]; then
    local s=${e#*@} filter
    filter=$("$p" --gtest_list_tests | awk -v i="${s%/*}" -v k="${s#*/}" '
      /^[^ ]/ { suite = $1; next }
      { if (n++ % k == i) { printf "%s%s%s", sep, suite, $1; sep = ":" } }')
    shards=("--gtest_filter=${filter:-NONE}")
  fi
  t0=$(date +%s)
  ( cd "$dir" && GAME_TEST_DATA="$root/tests/data" timeout -k 10 "$limit" "$p" --gtest_color=no ${TESTWHOLE_ARGS:-} "${shards[@]}" ) \
    >"$dir/log.txt" 2>&1 </dev/null
  rc=$?
  echo "$rc" >"$dir/rc"
  echo $(( $(date +%s) - t0 )) >"$dir/secs"
}

running=0
for p in "${programs[@]}"; do
  run_one "$p" &
  running=$(( running + 1 ))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$(( running - 1 ))
  fi
done
wait

passed=0
failed=0
for p in "${programs[@]}"; do
  name=$(entry_name "$p")
  dir="$out/$name"
  rc=$(cat "$dir/rc" 2>/dev/null || echo 1)
  secs=$(cat "$dir/secs" 2>/dev/null || echo "?")
  if [ "$rc" -eq 0 ]; then
    passed=$(( passed + 1 ))
    printf 'ok    %-40s %4ss\n' "$name" "$secs"
  else
    failed=$(( failed + 1 ))
    why="exit $rc"
    [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ] && why="timed out after ${limit}s"
    printf 'FAIL  %-40s %4ss (%s)\n' "$name" "$secs" "$why"
  fi
done
for p in "${programs[@]}"; do
  name=$(entry_name "$p")
  rc=$(cat "$out/$name/rc" 2>/dev/null || echo 1)
  [ "$rc" -eq 0 ] && continue
  printf '\n==== %s (last 60 lines of %s)\n' "$name" "$out/$name/log.txt"
  tail -n 60 "$out/$name/log.txt"
done
echo "testwhole: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
