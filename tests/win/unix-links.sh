#!/usr/bin/env bash
# Makes the Unix symbolic links that WinFileCopy.DeleteTree* deletes around, anew, inside the
# test prefix: C:\vedaris-unix-links\ (drive_c/vedaris-unix-links). Wine shows a Unix symbolic
# link as a reparse point or as a plain file, as on a Linux machine that runs 1C:Enterprise under
# Wine, but it cannot make one through the Windows functions. CTest runs this before the Windows
# tests (the fixture UnixLinks of tests/CMakeLists.txt).
#
#   keep/precious.txt   keep-empty/   keep.txt (read-only)     what the links point to
#   tree/plain.txt   tree/sub/deep.txt                         what DeleteTree must delete
#   tree/file-link -> keep.txt   tree/sub/folder-link -> keep   tree/sub/empty-link -> keep-empty
#   toplink -> keep
set -euo pipefail
# shellcheck source=../../scripts/wine-prefix.sh
source "$(dirname "$0")/../../scripts/wine-prefix.sh"
vedaris_own_prefix unix-links || exit 2
drive="$WINEPREFIX/drive_c"
if [ ! -d "$drive" ]; then
  echo "unix-links: the prefix $WINEPREFIX is not booted: source scripts/wine-env.sh first" >&2
  exit 2
fi
base="$drive/vedaris-unix-links"
rm -rf "$base"
mkdir -p "$base/keep" "$base/keep-empty" "$base/tree/sub"
printf p >"$base/keep/precious.txt"
printf k >"$base/keep.txt"
chmod a-w "$base/keep.txt"
printf x >"$base/tree/plain.txt"
printf d >"$base/tree/sub/deep.txt"
ln -s "$base/keep.txt" "$base/tree/file-link"
ln -s "$base/keep" "$base/tree/sub/folder-link"
ln -s "$base/keep-empty" "$base/tree/sub/empty-link"
ln -s "$base/keep" "$base/toplink"
echo "unix-links: made in $base"
