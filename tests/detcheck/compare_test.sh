#!/usr/bin/env bash
# The determinism check's comparison on small digest files: which pairs
# agree, which fail, and that a failure names the first frame or stream
# that differs.  Usage: compare_test.sh DETCHECK
set -u
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
passed=0

H='# run digests 1'
# case NAME FLAGS RC MESSAGE A B: the files are the header plus the given
# lines ('|' separates lines).
case_() {
  local name=$1 flags=$2 rc=$3 msg=$4
  printf '%s\n' "$H" > "$work/a"; printf '%s' "$5" | tr '|' '\n' >> "$work/a"; echo >> "$work/a"
  printf '%s\n' "$H" > "$work/b"; printf '%s' "$6" | tr '|' '\n' >> "$work/b"; echo >> "$work/b"
  local out got
  out=$(bash "$check" compare $flags "$work/a" "$work/b" 2>&1); got=$?
  if [ "$got" -ne "$rc" ] || [[ "$out" != *"$msg"* ]]; then
    echo "FAILED $name: status $got (want $rc), output: $out (want: $msg)"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}

F='frame 1 aa|frame 2 bb|frame 3 bb'
case_ "same runs"                 ""  0 "agree: 3 frames compared; streams: none" "$F" "$F"
case_ "one frame differs"         ""  1 "first differing frame: frame 2 " "$F" 'frame 1 aa|frame 2 cc|frame 3 bb'
case_ "a run ends early"          ""  1 "first differing frame: frame 3: " "$F" 'frame 1 aa|frame 2 bb'
case_ "numbering differs"         ""  1 "differ from frame 2" "$F" 'frame 1 aa|frame 3 bb|frame 4 bb'
case_ "debug frames count too"    ""  1 "first differing frame: frame 1 " 'frame 1 aa debug' 'frame 1 ab'
case_ "same streams"              ""  0 "streams: events sound" "$F|events 01 10|sound 02 20" "$F|events 01 10|sound 02 20"
case_ "a stream differs"          ""  1 "stream sound differs" "$F|sound 02 20" "$F|sound 03 20"
case_ "a stream's length differs" ""  1 "stream sound differs" "$F|sound 02 20" "$F|sound 02 21"
case_ "a stream only one run has" ""  1 "stream events: only" "$F" "$F|events 01 10"
case_ "no frames at all"          ""  1 "hold no frames" "" ""

R=--release
case_ "release: debug screens left out, pictures held longer" $R 0 "agree: 2 pictures compared, 2 frames with debug drawing left out" \
  'frame 1 aa|frame 2 dd debug|frame 3 dd debug|frame 4 aa|frame 5 bb|frame 6 bb' 'frame 1 aa|frame 2 bb|frame 3 bb|frame 4 bb|frame 5 bb|frame 6 bb'
case_ "release: a picture under debug drawing is passed over" $R 0 "agree: 2 pictures compared, 1 frames with debug drawing left out (1 pictures under debug drawing)" \
  'frame 1 aa|frame 2 dd debug|frame 3 cc' 'frame 1 aa|frame 2 bb|frame 3 cc'
case_ "release: after debug drawing the next picture still counts" $R 1 "first differing frame: picture 2, frame 3 of" \
  'frame 1 aa|frame 2 dd debug|frame 3 cc' 'frame 1 aa|frame 2 bb|frame 3 ee'
case_ "release: a picture differs" $R 1 "first differing frame: picture 2, frame 3 of" \
  'frame 1 aa|frame 2 aa|frame 3 bb' 'frame 1 aa|frame 2 cc|frame 3 cc'
case_ "release: a picture is missing" $R 1 "frame 3 of $work/a shows picture 3" \
  'frame 1 aa|frame 2 bb|frame 3 cc' 'frame 1 aa|frame 2 bb|frame 3 bb'
case_ "release: ahead at the frame limit" $R 0 "agree: 2 pictures compared, 0 frames with debug drawing left out ($work/b reached 1 more by the frame limit)" \
  'frame 1 aa|frame 2 bb|frame 3 bb' 'frame 1 aa|frame 2 bb|frame 3 cc'
case_ "release: streams only dev has" $R 0 "streams: movie.sound" "$F|events 01 10|movie.sound 02 20" "$F|movie.sound 02 20"
case_ "release: a shared stream differs" $R 1 "stream movie.sound differs" "$F|movie.sound 02 20" "$F|movie.sound 05 20"
case_ "release: the mixed sound is left out" $R 0 "streams: none" "$F|sound 02 20" "$F|sound 05 21"

case_ "a line that is no digest" ""  2 "line 3 is not a digest line" 'frame 1 aa|frame 2 bb extra' "$F"
printf 'frame 1 aa\n' > "$work/noheader"
out=$(bash "$check" compare "$work/noheader" "$work/noheader" 2>&1); rc=$?
if [ $rc -eq 2 ] && [[ "$out" == *"is not a run digest file"* ]]; then passed=$((passed + 1)); else echo "FAILED no header: $rc $out"; failed=$((failed + 1)); fi
out=$(bash "$check" compare "$work/missing" "$work/noheader" 2>&1); rc=$?
if [ $rc -eq 2 ] && [[ "$out" == *"cannot read the digest file"* ]]; then passed=$((passed + 1)); else echo "FAILED missing file: $rc $out"; failed=$((failed + 1)); fi

echo "compare: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
