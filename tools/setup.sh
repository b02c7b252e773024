#!/usr/bin/env bash
# Prepares a Debian machine for this project: installs every package the
# build, the tests, the window back end, the fuzz preset and .ci/run need
# (those already installed are left alone). Run as root, or as a user who
# may use sudo.
#
#   tools/setup.sh [--list] [--check]
#
# --list prints the packages, one a line, and installs nothing; --check
# prints those missing and ends with status 1 when there are any.
set -euo pipefail
usage() {
  echo "usage: tools/setup.sh [--list] [--check]"
  sed -n '2,/^set -euo pipefail/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'
}
packages=(
  # the build: compilers, CMake, Ninja, the compiler cache
  cmake ninja-build g++ binutils ccache
  # the one source format every change keeps (CI checks it)
  clang-format
  # the level cooker's JSON library (it cooks the demo disc), the tests, the benchmarks
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  # the window back end and its tests (optional: without them they skip)
  libsdl2-dev xvfb xauth
  # the fuzz preset: clang and its sanitizers' run time
  clang libclang-rt-14-dev
  # the level source schema test, and what .ci/run uses
  python3 python3-jsonschema procps
)
mode=install
for a in "$@"; do
  case "$a" in
    -h|--help) usage; exit 0 ;;
    --list) mode=list ;;
    --check) mode=check ;;
    *) echo "setup.sh: unknown argument \"$a\"" >&2; usage >&2; exit 2 ;;
  esac
done
if [ "$mode" = list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup.sh: every package is installed"
  exit 0
fi
if [ "$mode" = check ]; then
  echo "setup.sh: missing: ${missing[*]}"
  exit 1
fi
echo "setup.sh: installing ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup.sh: not root and no sudo: install ${missing[*]} as root" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
