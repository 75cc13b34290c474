#!/usr/bin/env bash
# CTest's test of a release archive (suite dist): the archive of `make dist` for ARCH (dist/, the
# version from VERSION) is checked and unpacked by check-archive.py into a new folder "Ведарис",
# the import check runs on the unpacked program, and DistTest of e2e_tests.exe starts it under
# Wine, in the suite's prefix, and closes it again.
#
#   dist-test.sh BUILD_DIR ARCH    (BUILD_DIR: the driver's build; ARCH: x64 or x86)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
arch=$2
cd "$root"
case $arch in
  x64) objdump=x86_64-w64-mingw32-objdump ;;
  x86) objdump=i686-w64-mingw32-objdump ;;
  *) echo "usage: dist-test.sh BUILD_DIR x64|x86" >&2; exit 2 ;;
esac
version=$(head -n 1 VERSION)
archive="$root/dist/vedaris-$version-$arch.zip"
folder="$build/dist-test/$arch/Ведарис"
python3 tests/dist/check-archive.py "$archive" "$arch" "$version" "$folder" || exit 1
cmake -DPROGRAM="$folder/vedaris.exe" -DOBJDUMP="$objdump" \
  -DALLOWED="$root/cmake/windows7-imports.txt" -P cmake/CheckImports.cmake || exit 1
VEDARIS_DIST_PROGRAM="$(winepath -w "$folder/vedaris.exe")" VEDARIS_DIST_VERSION="$version" \
  VEDARIS_DIST_ARCH="$arch" scripts/wine-run "$build/bin/e2e_tests.exe" \
  --gtest_filter=DistTest.UnpackedProgramShowsItsMainWindowAndCloses
