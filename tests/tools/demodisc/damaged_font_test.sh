#!/usr/bin/env bash
# The program on the demo disc with its font package damaged: FONT.VEP
# empty, cut after 12 bytes, cut in half and missing. Each run ends by
# itself, without a signal, and says that FONT.VEP left fonts unloaded.
#
#   damaged_font_test.sh BUILD_DIR SOURCE_DIR PROGRAM
set -uo pipefail
bin=$1 src=$2 program=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

mkdir -p "$work/clean"
cp -r "$src/data/disc/"* "$work/clean/" || { echo "no disc configuration in $src/data/disc"; exit 1; }
"$bin/demodisc" "$work/clean" "$src/data/packages" >"$work/demodisc.txt" 2>&1 ||
  { echo "demodisc: $(cat "$work/demodisc.txt")"; exit 1; }
size=$(stat -c %s "$work/clean/FONT.VEP")

for damage in empty 12 half missing; do
  disc="$work/disc-$damage"
  cp -r "$work/clean" "$disc"
  case $damage in
    empty) : >"$disc/FONT.VEP" ;;
    12) truncate -s 12 "$disc/FONT.VEP" ;;
    half) truncate -s $((size / 2)) "$disc/FONT.VEP" ;;
    missing) rm "$disc/FONT.VEP" ;;
  esac
  mkdir -p "$work/host-$damage"
  printf 'disc.root=%s\nhost.root=%s\nrun.frames=600\n' "$disc" "$work/host-$damage" >"$work/$damage.ini"
  PLATFORM_INI="$work/$damage.ini" timeout 300 "$bin/$program" >"$work/$damage.out" 2>&1; rc=$?
  out=$(tail -n 5 "$work/$damage.out")
  if [ $rc -ge 124 ]; then
    fail "FONT.VEP $damage: status $rc (a signal or no end): $out"
  fi
  grep -q "FONT.VEP is missing or damaged: 0 of 4 fonts loaded" "$work/$damage.out" ||
    fail "FONT.VEP $damage: not named: $out"
done

if [ $failed -ne 0 ]; then
  echo "$failed checks failed"
  exit 1
fi
echo "a damaged FONT.VEP is named and the run ends without a signal"
