#!/usr/bin/env bash
# A configure without one of the libraries the build needs stops at once
# and names the Debian package to install (each library hidden from CMake
# in turn; nothing is uninstalled).
#
#   configure_test.sh SOURCE_DIR
set -uo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
while IFS='|' read -r package debian options; do
  [ -n "$package" ] || continue
  out=$(cmake -S "$src" -B "$work/$package" -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_${package}=ON $options 2>&1)
  rc=$?
  if [ $rc -eq 0 ]; then
    echo "FAIL: the configure without $package went on"; failed=1
  elif ! grep -qF "apt-get install $debian" <<<"$out"; then
    echo "FAIL: the configure without $package does not name $debian:"; tail -n 15 <<<"$out"; failed=1
  fi
  [ ! -e "$work/$package/build.ninja" ] || { echo "FAIL: the configure without $package wrote a build"; failed=1; }
done <<'END'
nlohmann_json|nlohmann-json3-dev|
GTest|libgtest-dev libgmock-dev|-DGAME_BUILD_TESTS=ON
benchmark|libbenchmark-dev|-DGAME_BUILD_BENCH=ON
END
[ $failed -eq 0 ] && echo "a configure without a library it needs names the package"
exit $failed
