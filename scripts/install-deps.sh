#!/usr/bin/env bash
# Installs what the build, the tests and `make run` need on a Debian 12 machine, only what is
# missing. Needs root for apt-get; without root it only says what is missing.
# `install-deps.sh fuzz` installs what `make fuzz` needs instead: clang with libFuzzer and the
# sanitizer runtimes, llvm-symbolizer for readable stack traces, and the host's zlib.
# `install-deps.sh bench` installs what `make bench` needs: what the builds need, and
# Info-ZIP's unzip, the reference of the archive check's figure.
# pandoc (21 MB to download, 170 MB installed) makes the user guide of `make dist`, whose
# archives `make test` checks.
set -euo pipefail

need=()
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

if [ "${1:-}" = fuzz ]; then
  packages=(cmake ninja-build clang libclang-rt-14-dev llvm python3 zlib1g-dev)
else
  packages=(cmake ninja-build g++ libgtest-dev libgmock-dev googletest zlib1g-dev libz-mingw-w64-dev
            g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64
            binutils-mingw-w64-i686 wine wine64 wine32:i386 xvfb xauth x11-utils locales
            fonts-wine fonts-liberation imagemagick python3 pandoc)
  if [ "${1:-}" = bench ]; then packages+=(unzip); fi
fi
for p in "${packages[@]}"; do
  have_pkg "$p" || need+=("$p")
done

if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "install-deps: missing packages (run as root to install): ${need[*]}" >&2
    exit 1
  fi
  echo "install-deps: installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # The 32-bit half of Wine (the 32-bit build and its tests) comes from Debian's i386 architecture.
  if [[ " ${need[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

[ "${1:-}" = fuzz ] && exit 0

if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  if [ "$(id -u)" != 0 ]; then
    echo "install-deps: the ru_RU.UTF-8 locale is missing (run as root to generate it)" >&2
    exit 1
  fi
  grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'ru_RU.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen >/dev/null
fi
