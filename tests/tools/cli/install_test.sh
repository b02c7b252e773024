#!/usr/bin/env bash
# cmake --install into a temporary prefix, then the installed program runs
# the demo from there: started from another folder with no PLATFORM_INI,
# it finds the platform.ini beside it, the disc beside that, plays the
# scene's game loop and ends with status 0.
#
#   install_test.sh BUILD_DIR PROGRAM
set -uo pipefail
build=$1 program=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >"$prefix/install.txt" 2>&1 || { cat "$prefix/install.txt"; exit 1; }
for f in "bin/$program" bin/pack bin/demodisc bin/moviewriter bin/platform.ini bin/platform-window.ini \
  bin/disc/MIBS.INI bin/disc/DE01.VEP bin/disc/BOOT.VEP bin/disc/ICON.TPL bin/cards/a/card.ini; do
  [ -e "$prefix/$f" ] || { echo "FAIL: $f not installed"; ls -R "$prefix"; exit 1; }
done
if grep -q "$build" "$prefix/bin/platform.ini"; then
  echo "FAIL: the installed platform.ini names the build folder"; exit 1
fi
# A short run: the installed settings with a lower frame limit.
echo "run.frames=120" >>"$prefix/bin/platform.ini"
cd / && env -u PLATFORM_INI timeout 300 "$prefix/bin/$program" >"$prefix/run.txt" 2>&1
rc=$?
# (the release program prints only the game loop's start)
if [ $rc -ne 0 ] || ! grep -q "BEGIN GAME LOOP (zGameLoop)" "$prefix/run.txt"; then
  echo "FAIL: the installed program ended with status $rc"; tail -n 30 "$prefix/run.txt"; exit 1
fi
if grep -q "no disc\|no platform.ini\|cannot read" "$prefix/run.txt"; then
  echo "FAIL: the installed program did not find its settings or disc"; grep "no disc\|no platform.ini\|cannot read" "$prefix/run.txt"
  exit 1
fi
# The whole output went to console.log in the host folder beside it.
grep -q "BEGIN GAME LOOP (zGameLoop)" "$prefix/bin/host/console.log" ||
  { echo "FAIL: no console.log in $prefix/bin/host"; ls -l "$prefix/bin/host"; exit 1; }
# log.level=errors: the terminal gets no info lines, the log still all.
echo "log.level=errors" >>"$prefix/bin/platform.ini"
cd / && env -u PLATFORM_INI timeout 300 "$prefix/bin/$program" >"$prefix/run.txt" 2>&1
rc=$?
if [ $rc -ne 0 ] || grep -q "BEGIN GAME LOOP" "$prefix/run.txt" ||
  ! grep -q "BEGIN GAME LOOP (zGameLoop)" "$prefix/bin/host/console.log"; then
  echo "FAIL: log.level=errors (status $rc): the terminal had:"; head -n 20 "$prefix/run.txt"; exit 1
fi
echo "installed into $prefix and ran the demo from there"
