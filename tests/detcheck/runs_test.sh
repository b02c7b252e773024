#!/usr/bin/env bash
# Whole runs under the determinism check: the development program passes
# it, and a build of it that marks each frame with host state fails it,
# naming the first frame that differs.
# Usage: runs_test.sh DETCHECK GAME_DEV GAME_DEV_HOSTSTATE DEMODISC DATA
set -u
check=$1 dev=$2 fault=$3 demodisc=$4 data=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

mkdir -p "$work/disc" && cp -r "$data/disc/." "$work/disc/" && "$demodisc" "$work/disc" >/dev/null ||
  { echo "cannot build the demo disc"; exit 1; }
cat > "$work/platform.ini" <<INI
disc.root=$work/disc
video=ntsc
os.language=english
run.frames=90
INI

out=$(bash "$check" check --dev "$dev" --ini "$work/platform.ini" --script "$data/demo.input" --out "$work/dev" 2>&1)
rc=$?
if [ $rc -ne 0 ] || [[ "$out" != *"agree: 90 frames compared"* ]]; then
  echo "FAILED: the development program does not pass the check (status $rc):"
  echo "$out"
  failed=1
fi

out=$(bash "$check" check --dev "$fault" --ini "$work/platform.ini" --script "$data/demo.input" --out "$work/fault" 2>&1)
rc=$?
if [ $rc -ne 1 ] || [[ "$out" != *"first differing frame: frame "* ]]; then
  echo "FAILED: the build that leaks host state into its frames passes the check (status $rc):"
  echo "$out"
  failed=1
fi
echo "$out"

# The front end: the boot movies' sound is mixed, and both development
# runs write the same sound line.
cat > "$work/front.ini" <<INI
disc.root=$work/disc
video=ntsc
os.language=english
run.frames=240
INI
out=$(bash "$check" check --dev "$dev" --ini "$work/front.ini" --out "$work/front" -- -ini=FRONTEND.INI 2>&1)
rc=$?
sound1=$(grep '^sound ' "$work/front/dev1/digests.txt" 2>/dev/null)
sound2=$(grep '^sound ' "$work/front/dev2/digests.txt" 2>/dev/null)
if [ $rc -ne 0 ] || [ -z "$sound1" ] || [ "$sound1" != "$sound2" ]; then
  echo "FAILED: the front end's runs do not agree on their sound (status $rc, \"$sound1\", \"$sound2\"):"
  echo "$out"
  failed=1
fi
echo "front end: $sound1"
exit $failed
