#!/usr/bin/env bash
# `make dist`: the release archives dist/vedaris-<version>-x64.zip and dist/vedaris-<version>-x86.zip,
# the version from VERSION. Each holds
#
#   vedaris.exe        the Release build of its preset (mingw64, mingw32), the very program the
#                      suites test, with its symbol table stripped (the import table and the
#                      resources stay: the import check runs again on the stripped copy)
#   Руководство.html   docs/Руководство.md made by pandoc into one page with its table of
#                      contents, its pictures (docs/img/, made by make screenshots) embedded
#   README.txt         docs/README.txt: UTF-8 with a byte order mark and CR LF, as Notepad on
#                      Windows 7 reads it whatever the system's code page
#   SHA256SUMS         the SHA-256 of every other file (scripts/dist-zip.py, which writes the
#                      archive and says how its file names are written)
#
# The files are staged in build/dist/<arch>/. tests/dist/dist-test.sh checks the archives and
# starts each unpacked program under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
version=$(head -n 1 VERSION)
# The files' time stamps in the archives: the last commit's, the time of the tree they come from.
epoch=$(git log -1 --format=%ct 2>/dev/null || date +%s)
stage="$root/build/dist"
out="$root/dist"
rm -rf "$stage"
mkdir -p "$stage" "$out"

# pandoc 2.19 renamed --self-contained (Debian 12 has 2.17) to --embed-resources --standalone.
if pandoc --help | grep -q -- '--embed-resources'; then
  embed=(--embed-resources --standalone)
else
  embed=(--self-contained)
fi
guide="$stage/Руководство.html"
pandoc --from markdown --to html5 "${embed[@]}" --resource-path=docs --toc --toc-depth=2 \
  --metadata toc-title=Содержание --metadata lang=ru --metadata pagetitle="Ведарис $version: руководство администратора" \
  --output "$guide" docs/Руководство.md

for arch in x64 x86; do
  case $arch in
    x64) preset=mingw64 tools=x86_64-w64-mingw32 bits="64-разрядная" ;;
    x86) preset=mingw32 tools=i686-w64-mingw32 bits="32-разрядная" ;;
  esac
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" --target vedaris >/dev/null || {
    cmake --build --preset "$preset" --target vedaris 2>&1 | tail -30
    exit 1
  }
  dir="$stage/$arch"
  mkdir -p "$dir"
  "$tools-strip" --strip-all -o "$dir/vedaris.exe" "build/$preset/bin/vedaris.exe"
  cmake -DPROGRAM="$dir/vedaris.exe" -DOBJDUMP="$tools-objdump" \
    -DALLOWED="$root/cmake/windows7-imports.txt" -P cmake/CheckImports.cmake
  cp "$guide" "$dir/"
  {
    printf '\xEF\xBB\xBF'
    sed -e "s/@VERSION@/$version/g" -e "s/@ARCH@/$arch ($bits)/g" -e 's/$/\r/' docs/README.txt
  } >"$dir/README.txt"
  archive="$out/vedaris-$version-$arch.zip"
  python3 scripts/dist-zip.py "$archive" "$dir" "$epoch"
  echo "dist: ${archive#"$root"/} ($(($(stat -c %s "$archive") / 1024)) KiB)"
done
