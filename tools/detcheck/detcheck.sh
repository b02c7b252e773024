#!/usr/bin/env bash
# Determinism check: runs the program on a disc in fixed step and compares
# the run digests (setting digest.file; docs/formats.md, "Run digests") of
# two runs that must agree.
#
#   detcheck.sh compare [--release] A B
#       Compares two digest files line by line. Exit 0 when they agree,
#       1 naming the first frame (or stream) that differs, 2 when a file
#       is missing or is not a digest file. With --release, B comes from
#       the release build, whose frames agree with the development build's
#       up to debug drawing: frames A marks "debug" are left out, and as
#       the development build's debug screens hold the picture for frames
#       of their own (the build banner shows for five), the two runs are
#       compared as the sequences of pictures they show, each picture once
#       however many frames it stays; a picture the development run covered
#       with debug drawing (the release run shows it just before the one
#       that follows the debug frames) is passed over; streams only one file
#       has, and the mixed sound (it follows the clock, which the debug
#       screens hold back), are not compared.
#
#   detcheck.sh run PROGRAM INI OUTDIR [options] [-- PROGRAM-ARGS]
#       Runs PROGRAM once with the settings of INI plus those the check
#       needs; the host folder is OUTDIR (emptied first), the digests go to
#       OUTDIR/digests.txt and the program's output to OUTDIR/output.txt.
#       With --perturb, the host's heap hands out memory filled with a
#       pattern and the environment is longer (so the stack lies elsewhere):
#       a run that reads memory it never wrote shows it.
#
#   detcheck.sh check --dev PROGRAM [--release PROGRAM] --ini INI --out DIR
#                     [options] [-- PROGRAM-ARGS]
#       Runs the development program twice (the second time perturbed, in
#       another host folder) and compares the two runs; when given, the
#       development and the release program run once more without the
#       input script and their frames are compared. The runs go side by
#       side.
#
# Options of run and check:
#   --script FILE   the input script played by each run (check: by the
#                   two development runs)
#   --set KEY=VALUE a further platform.ini setting for every run (the
#                   rasterizer's thread count goes here once it has one)
#   --timeout S     seconds a run may take (default 300)
set -uo pipefail

die() { echo "detcheck: $*" >&2; exit 2; }

# The usage: the head of this script.
usage() { echo "usage: detcheck.sh compare|run|check ..."; sed -n '2,/^set -uo pipefail/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; }

# No option is taken for a file name.
positional() {
  local a
  for a in "$@"; do
    case "$a" in -*) echo "detcheck: unknown option \"$a\"" >&2; usage >&2; exit 2 ;; esac
  done
}

compare() {
  local release=0
  if [ "${1:-}" = "--release" ]; then release=1; shift; fi
  positional "$@"
  [ $# -eq 2 ] || die "usage: detcheck.sh compare [--release] A B"
  local f
  for f in "$1" "$2"; do
    [ -r "$f" ] || die "cannot read the digest file \"$f\""
    head -n 1 "$f" | grep -q '^# run digests 1$' || die "\"$f\" is not a run digest file"
  done
  awk -v release="$release" -v A="$1" -v B="$2" '
    FNR == 1 { file++ }
    /^#/ || NF == 0 { next }
    $1 == "frame" && (NF == 3 || (NF == 4 && $4 == "debug")) {
      n = ++frames[file]
      num[file, n] = $2; dig[file, n] = $3; dbg[file, n] = (NF == 4)
      next
    }
    NF == 3 && $1 != "frame" {
      if (!(($1, file) in sdig)) { ns[file]++; sname[file, ns[file]] = $1 }
      sdig[$1, file] = $2; slen[$1, file] = $3
      next
    }
    {
      printf "detcheck: %s line %d is not a digest line: %s\n", (file == 1 ? A : B), FNR, $0
      bad = 1; exit 2
    }
    END {
      if (bad) exit 2
      na = frames[1] + 0; nb = frames[2] + 0
      compared = 0; skipped = 0; ahead = 0
      if (release) {
        # The pictures each run shows, in order, without debug frames. The
        # first picture after debug drawing is marked: the debug drawing
        # may have covered a picture of the game itself (a debug shape drawn
        # for one frame), which the release run shows just before it.
        for (f = 1; f <= 2; f++) {
          np[f] = 0; pending = 0
          for (i = 1; i <= frames[f]; i++) {
            if (dbg[f, i]) { skipped++; pending = 1; continue }
            if (np[f] > 0 && pic[f, np[f]] == dig[f, i]) { pending = 0; continue }
            np[f]++; pic[f, np[f]] = dig[f, i]; at[f, np[f]] = num[f, i]; after[f, np[f]] = pending
            pending = 0
          }
        }
        i = 1; j = 1
        while (i <= np[1] && j <= np[2]) {
          if (pic[1, i] != pic[2, j]) {
            if (after[1, i] && j < np[2] && pic[2, j + 1] == pic[1, i]) { j++; covered++; continue }
            printf "detcheck: first differing frame: picture %d, frame %s of %s (%s) against frame %s of %s (%s)\n", i, at[1, i], A, pic[1, i], at[2, j], B, pic[2, j]
            exit 1
          }
          compared++; i++; j++
        }
        # The release run is ahead of the development run (which shows its
        # debug screens first): at the frame limit it may have gone on to
        # pictures the development run did not reach.
        if (i > np[1] && j <= np[2]) ahead = np[2] - j + 1
        else if (i <= np[1]) {
          printf "detcheck: first differing frame: frame %s of %s shows picture %d, which %s never shows\n", at[1, i], A, i, B
          exit 1
        }
        m = compared
        na = nb = m
      }
      m = na < nb ? na : nb
      for (i = 1; i <= m && !release; i++) {
        if (num[1, i] != num[2, i]) {
          printf "detcheck: the frames differ from frame %s: %s counts frame %s where %s counts frame %s\n", num[1, i], A, num[1, i], B, num[2, i]
          exit 1
        }
        if (release && (dbg[1, i] || dbg[2, i])) { skipped++; continue }
        if (dig[1, i] != dig[2, i]) {
          printf "detcheck: first differing frame: frame %s (%s: %s, %s: %s)\n", num[1, i], A, dig[1, i], B, dig[2, i]
          exit 1
        }
        compared++
      }
      if (na != nb) {
        printf "detcheck: first differing frame: frame %s: %s has %d frames, %s has %d\n", (na > nb ? num[1, m + 1] : num[2, m + 1]), A, na, B, nb
        exit 1
      }
      streams = ""
      for (f = 1; f <= 2; f++) {
        for (i = 1; i <= ns[f]; i++) {
          s = sname[f, i]
          o = 3 - f
          # The mixed sound follows the clock, which the debug screens of
          # the development build hold back: it is compared between runs
          # of one build only.
          if (release && s == "sound") continue
          if (!((s, o) in sdig)) {
            if (release) continue
            printf "detcheck: stream %s: only %s has it\n", s, (f == 1 ? A : B)
            exit 1
          }
          if (f == 2) continue
          if (sdig[s, 1] != sdig[s, 2] || slen[s, 1] != slen[s, 2]) {
            printf "detcheck: stream %s differs (%s: %s, %d bytes; %s: %s, %d bytes)\n", s, A, sdig[s, 1], slen[s, 1], B, sdig[s, 2], slen[s, 2]
            exit 1
          }
          streams = streams " " s
        }
      }
      if (na == 0) {
        printf "detcheck: %s and %s hold no frames\n", A, B
        exit 1
      }
      if (release) printf "detcheck: agree: %d pictures compared, %d frames with debug drawing left out", compared, skipped
      else printf "detcheck: agree: %d frames compared", compared
      if (release && covered) printf " (%d pictures under debug drawing)", covered
      if (release && ahead) printf " (%s reached %d more by the frame limit)", B, ahead
      printf "; streams:%s\n", (streams == "" ? " none" : streams)
    }
  ' "$1" "$2"
}

# run PROGRAM INI OUTDIR [options] [-- args]
run() {
  [ $# -ge 3 ] || die "usage: detcheck.sh run PROGRAM INI OUTDIR [options] [-- PROGRAM-ARGS]"
  positional "$1" "$2" "$3"
  local program=$1 ini=$2 out=$3
  shift 3
  local script="" timeout=300 sets=() perturb=()
  while [ $# -gt 0 ]; do
    case "$1" in
      --perturb) perturb=(MALLOC_PERTURB_=165 "DETCHECK_PADDING=$(printf '%*s' 3000 '' | tr ' ' x)"); shift ;;
      --script) script=$2; shift 2 ;;
      --set) sets+=("$2"); shift 2 ;;
      --timeout) timeout=$2; shift 2 ;;
      --) shift; break ;;
      *) die "unknown option \"$1\"" ;;
    esac
  done
  [ -x "$program" ] || die "no program \"$program\""
  [ -r "$ini" ] || die "cannot read the settings \"$ini\""
  [ -z "$script" ] || [ -r "$script" ] || die "cannot read the input script \"$script\""
  rm -rf "$out" && mkdir -p "$out" || die "cannot make \"$out\""
  out=$(cd "$out" && pwd)
  program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
  {
    cat "$ini"
    echo
    echo "; determinism check"
    echo "host.root=$out"
    echo "capture.dir=$out/captures"
    echo "digest.file=digests.txt"
    echo "clock=fixed"
    echo "backend=headless"
    echo "capture.every=0"
    if [ -n "$script" ]; then echo "input.script=$(cd "$(dirname "$script")" && pwd)/$(basename "$script")"; fi
    local s
    for s in "${sets[@]+"${sets[@]}"}"; do echo "$s"; done
  } > "$out.ini"
  local rc=0
  ( cd "$(dirname "$program")" && env "${perturb[@]+"${perturb[@]}"}" PLATFORM_INI="$out.ini" timeout "$timeout" "$program" "$@" ) \
    > "$out/output.txt" 2>&1 || rc=$?
  if [ $rc -ne 0 ]; then
    echo "detcheck: $(basename "$program") $* ended with status $rc (output: $out/output.txt)" >&2
    tail -n 20 "$out/output.txt" >&2
    return 1
  fi
  [ -s "$out/digests.txt" ] || { echo "detcheck: $(basename "$program") wrote no digests to $out/digests.txt" >&2; return 1; }
}

check() {
  local dev="" release="" ini="" out="" pass=() script=()
  while [ $# -gt 0 ]; do
    case "$1" in
      --dev) dev=$2; shift 2 ;;
      --release) release=$2; shift 2 ;;
      --ini) ini=$2; shift 2 ;;
      --out) out=$2; shift 2 ;;
      --script) script=(--script "$2"); shift 2 ;;
      --set|--timeout) pass+=("$1" "$2"); shift 2 ;;
      --) break ;;
      *) die "unknown option \"$1\"" ;;
    esac
  done
  [ -n "$dev" ] && [ -n "$ini" ] && [ -n "$out" ] ||
    die "usage: detcheck.sh check --dev PROGRAM [--release PROGRAM] --ini INI --out DIR [options] [-- PROGRAM-ARGS]"
  mkdir -p "$out" || die "cannot make \"$out\""
  # The runs are independent of each other: they run side by side, and are
  # compared when all have ended.
  local pids=() names=()
  run "$dev" "$ini" "$out/dev1" "${script[@]+"${script[@]}"}" "${pass[@]+"${pass[@]}"}" "$@" & pids+=($!); names+=(dev1)
  run "$dev" "$ini" "$out/dev2" --perturb "${script[@]+"${script[@]}"}" "${pass[@]+"${pass[@]}"}" "$@" & pids+=($!); names+=(dev2)
  if [ -n "$release" ]; then
    # Without the input script: its lines are keyed by retrace, and the
    # development build reaches each scene some retraces later (its banner
    # and debug screens), so a button would land in different moments of
    # the two runs.
    run "$dev" "$ini" "$out/dev-plain" "${pass[@]+"${pass[@]}"}" "$@" & pids+=($!); names+=(dev-plain)
    run "$release" "$ini" "$out/release" "${pass[@]+"${pass[@]}"}" "$@" & pids+=($!); names+=(release)
  fi
  local i failed=0
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || { echo "detcheck: the run ${names[$i]} failed" >&2; failed=1; }
  done
  [ $failed -eq 0 ] || return 1
  echo "detcheck: $(basename "$dev") twice:"
  compare "$out/dev1/digests.txt" "$out/dev2/digests.txt" || return 1
  if [ -n "$release" ]; then
    echo "detcheck: $(basename "$dev") against $(basename "$release"), without the input script:"
    compare --release "$out/dev-plain/digests.txt" "$out/release/digests.txt" || return 1
  fi
}

for a in "$@"; do
  [ "$a" = "--" ] && break
  if [ "$a" = "--help" ] || [ "$a" = "-h" ]; then usage; exit 0; fi
done
cmd=${1:-}
[ -n "$cmd" ] && shift
case "$cmd" in
  compare) compare "$@" ;;
  run) run "$@" ;;
  check) check "$@" ;;
  *) [ -z "$cmd" ] || echo "detcheck: unknown command \"$cmd\"" >&2; usage >&2; exit 2 ;;
esac
