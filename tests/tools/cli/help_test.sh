#!/usr/bin/env bash
# Every program and tool answers --help and -h with its usage on standard
# output and status 0, refuses an option it does not know with its usage
# on standard error and status 2, and takes no option for a file name; the
# program says where it looked when it finds no disc, or no start scene on
# the disc, or settings or an input script that are no files, and ends
# with a failure status.
#
#   help_test.sh BUILD_DIR SOURCE_DIR PROGRAM
set -uo pipefail
bin=$1 src=$2 program=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

# NAME COMMAND...: the checks on one tool, run in an empty folder.
check() {
  local name=$1; shift
  local flag out err rc
  for flag in --help -h; do
    out=$("$@" "$flag" 2>"$work/err"); rc=$?
    [ $rc -eq 0 ] || fail "$name $flag: status $rc"
    grep -qi "usage" <<<"$out" || fail "$name $flag: no usage on standard output: $out"
  done
  out=$("$@" --no-such-option 2>"$work/err"); rc=$?
  err=$(cat "$work/err")
  [ $rc -eq 2 ] || fail "$name --no-such-option: status $rc, not 2"
  grep -qi "usage" <<<"$err" || fail "$name --no-such-option: no usage on standard error: $err"
  # Nothing named after an option was made.
  if [ -n "$(ls -A "$work" | grep -v '^err$')" ]; then
    fail "$name: left $(ls -A "$work" | grep -v '^err$' | tr '\n' ' ')"
    find "$work" -mindepth 1 -not -name err -exec rm -rf {} + 2>/dev/null
  fi
}

check game "$bin/$program"
for tool in cardtool demodisc fuzzseeds hostlink moviewriter pack pkrreport sndbank; do
  check "$tool" "$bin/$tool"
done
check fields.sh bash "$src/tools/speed/fields.sh"
check window.sh bash "$src/tools/speed/window.sh"
check detcheck.sh bash "$src/tools/detcheck/detcheck.sh"
check testwhole/run.sh bash "$src/tools/testwhole/run.sh"
check fuzzall.sh bash "$src/tools/fuzzrun/fuzzall.sh"

# An option where a name is due (one the tool does not know, or one it
# knows but not there) is refused with status 2, says which name is
# missing where the tool knows the option, and makes nothing.
while IFS='|' read -r args said; do
  [ -n "$args" ] || continue
  set -- $args
  tool=$1; shift
  "$bin/$tool" "$@" >/dev/null 2>"$work/err"; rc=$?
  [ $rc -eq 2 ] || fail "$args: status $rc, not 2"
  [ -z "$said" ] || grep -qF -- "$said" "$work/err" || fail "$args: does not say \"$said\": $(cat "$work/err")"
done <<'END'
moviewriter --out|
demodisc --disc|
pack cook --x y|
pack list --x|
pkrreport --x|
cardtool create --unformatted|no card folder given: "--unformatted" is an option
cardtool create --other-device --unformatted|no card folder given
cardtool format --unformatted|no card folder given
cardtool dump --other-device|no card folder given
cardtool dump card --other-device|no out folder given
cardtool damage --sectors 4|no card folder given
pack cook A.json --resident BOOT.json|no package given: "--resident" is an option
pack cook A.json|no package given
pack --check --resident B.json|no level source given
pack cook A.json A.VEP --resident --check|no level source given after --resident
pack build --check out.VEP|no manifest given
pack list --resident x|no package given
pack schema --check|no schema file given
pkrreport --load|no package file given
hostlink 1 screenshot --low-memory|no picture file given
hostlink 1 update 7 --low-memory|no file given
END
[ -z "$(ls -A "$work" | grep -v '^err$')" ] || fail "files made from options: $(ls -A "$work")"

# A file or folder that is not there, or is not what the tool reads: a
# failure status (no abort) and a sentence that names it.
printf '{}\n' >"$work/notapackage.VEP"
while IFS='|' read -r args said; do
  [ -n "$args" ] || continue
  set -- $args
  tool=$1; shift
  "$bin/$tool" "$@" >/dev/null 2>"$work/err"; rc=$?
  { [ $rc -ge 1 ] && [ $rc -lt 128 ]; } || fail "$args: status $rc, not a plain failure"
  # The release build's package report says only that it has none.
  [ "$tool" = pkrreport ] && [ "$program" = game-release ] && said="the reports are compiled out of release builds"
  grep -qF -- "$said" "$work/err" || fail "$args: does not say \"$said\": $(cat "$work/err")"
done <<END
fuzzseeds $work/seeds $work/nonexistent|the disc folder $work/nonexistent is not there
pkrreport $work/nonexistent.VEP|cannot read
pkrreport $work/notapackage.VEP|is not a package
pkrreport $src/data/packages/DE03.json|is not a package
pack cook $work/nonexistent.json $work/out.VEP|nonexistent.json
pack list $work/nonexistent.VEP|nonexistent.VEP
pack build $work/nonexistent.txt $work/out.VEP|cannot read manifest
cardtool dump $work/nonexistent|has no card.ini
cardtool format $work/nonexistent|has no card.ini
demodisc $work/disc-out $work/nonexistent|nonexistent
hostlink 1 update 7 $work/nonexistent.bin|cannot read
END
[ ! -e "$work/out.VEP" ] || fail "a package was written from a missing source"
rm -rf "$work/notapackage.VEP" "$work/seeds" "$work/disc-out"
# A negative number is an argument, not an option.
"$bin/hostlink" 1 event 1 1 -1.5 0 0 0 >/dev/null 2>&1; rc=$?
[ $rc -ne 2 ] || fail "hostlink took -1.5 for an option"

# The program without a disc: where it looked, and a failure status.
# (a copy of it, with no platform.ini beside it)
mkdir -p "$work/nodisc" && cd "$work/nodisc" || exit 1
cp "$bin/$program" "$work/nodisc/$program" || exit 1
env -u PLATFORM_INI "$work/nodisc/$program" >"$work/out" 2>&1; rc=$?; out=$(tail -n 20 "$work/out")
[ $rc -eq 5 ] || fail "no disc: status $rc, not 5: $out"
grep -q "no platform.ini found: looked at " <<<"$out" || fail "no platform.ini: not said: $out"
grep -q "no disc: disc.root=disc (from $work/nodisc)" <<<"$out" || fail "no disc: where it looked not said: $out"
printf 'disc.root=missing\n' >"$work/nodisc/p.ini"
PLATFORM_INI="$work/nodisc/p.ini" "$bin/$program" >"$work/out" 2>&1; rc=$?; out=$(tail -n 20 "$work/out")
[ $rc -eq 5 ] || fail "disc.root missing: status $rc: $out"
grep -q "no disc: disc.root=$work/nodisc/missing is no folder (settings from $work/nodisc/p.ini)" <<<"$out" ||
  fail "disc.root missing: where it looked not said: $out"
# A folder that holds no disc (a mistyped disc.root naming another folder)
# ends the run at once, naming the folder and what it lacks.
mkdir -p "$work/nodisc/empty"
printf 'disc.root=empty\nrun.frames=600\n' >"$work/nodisc/p.ini"
PLATFORM_INI="$work/nodisc/p.ini" timeout 30 "$bin/$program" >"$work/out" 2>&1; rc=$?; out=$(tail -n 20 "$work/out")
[ $rc -eq 5 ] || fail "a folder without a disc: status $rc, not 5: $(tail -n 5 <<<"$out")"
grep -q "no disc: disc.root=$work/nodisc/empty holds no disc (no BOOT.VEP)" <<<"$out" ||
  fail "a folder without a disc: the folder and what it lacks not said: $out"

# A start scene the disc does not hold.
mkdir -p "$work/disc"
cp -r "$src/data/disc/"* "$work/disc/" || fail "no disc configuration in $src/data/disc"
"$bin/demodisc" "$work/disc" "$src/data/packages" >"$work/demodisc.txt" 2>&1 || fail "demodisc: $(cat "$work/demodisc.txt")"
sed -i 's/^BOOT=.*/BOOT=ZZ99/' "$work/disc/MIBS.INI"
printf 'disc.root=disc\nhost.root=.\nrun.frames=600\n' >"$work/p.ini"
(cd / && PLATFORM_INI="$work/p.ini" timeout 120 "$bin/$program") >"$work/out" 2>&1; rc=$?; out=$(tail -n 20 "$work/out")
[ $rc -eq 5 ] || fail "missing start scene: status $rc, not 5: $(tail -n 5 <<<"$out")"
grep -q "the start scene ZZ99 (BOOT in the configuration file) is not on the disc: no ZZ/ZZ99.VEP and ZZ99.VEP" \
  <<<"$out" || fail "missing start scene: not said: $(tail -n 5 <<<"$out")"

# Settings and an input script that are no files (a FIFO nobody writes
# to, a link to an endless device) are refused, naming the file, without
# waiting on them: the settings are left at their defaults (and here find
# no disc), a run that cannot play its input script ends.
mkfifo "$work/fifo" || fail "mkfifo"
ln -s /dev/urandom "$work/random"
for name in fifo random; do
  (cd "$work/nodisc" && PLATFORM_INI="$work/$name" timeout 30 "$bin/$program") >"$work/out" 2>&1; rc=$?
  out=$(tail -n 20 "$work/out")
  [ $rc -eq 5 ] || fail "PLATFORM_INI=$name: status $rc, not 5: $(tail -n 5 <<<"$out")"
  grep -q "settings file \"$work/$name\" is a .*, not a file; defaults are used" <<<"$out" ||
    fail "PLATFORM_INI=$name: not refused: $out"
  ! grep -q "no platform.ini found" <<<"$out" || fail "PLATFORM_INI=$name: refused, yet said not found: $out"
  printf 'disc.root=disc\nhost.root=.\nrun.frames=600\ninput.script=%s\n' "$work/$name" >"$work/p.ini"
  (cd / && PLATFORM_INI="$work/p.ini" timeout 30 "$bin/$program") >"$work/out" 2>&1; rc=$?
  out=$(tail -n 20 "$work/out")
  [ $rc -eq 6 ] || fail "input.script=$name: status $rc, not 6: $(tail -n 5 <<<"$out")"
  grep -q "input script $work/$name: is a .*, not a file; no input script" <<<"$out" &&
    grep -q "input.script=$work/$name cannot be played (above); the run ends" <<<"$out" ||
    fail "input.script=$name: not refused: $out"
done

if [ $failed -ne 0 ]; then
  echo "$failed checks failed"
  exit 1
fi
echo "every program and tool answers --help and refuses unknown options"
