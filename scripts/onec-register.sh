#!/usr/bin/env bash
# Registers the 1C:Enterprise stand-in and information bases in a Wine prefix of ours, the way
# 1C:Enterprise 7.7 registers itself. WINEPREFIX must name the prefix; the default ~/.wine is
# never touched.
#
#   onec-register.sh program 'C:\Program Files\1Cv77\BIN\1cv7.exe'
#       HKLM\Software\1C\1Cv7\7.7\1С:Предприятие 7.7, value 1CPath = the program
#   onec-register.sh base 'Z:\bases\Торговля\' 'Торговля'
#       HKCU\Software\1C\1Cv7\7.7\Titles, value named by the base folder, data = its title
#   onec-register.sh unbase 'Z:\bases\Торговля\'
#       removes that value
#   onec-register.sh nobases
#       removes every registered base
#
# 1C:Enterprise 7.7 is a 32-bit program, so its keys live in the registry's 32-bit view.
set -euo pipefail

if [ -z "${WINEPREFIX:-}" ] || [ "$(cd "$WINEPREFIX" 2>/dev/null && pwd)" = "$(cd ~ && pwd)/.wine" ]; then
  echo "onec-register: set WINEPREFIX to a prefix made for this project" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)

reg() {
  "$root/scripts/wine-run" reg "$@" /reg:32 >/dev/null 2>&1
}

case "${1:-}" in
  program)
    [ $# -eq 2 ] || { echo "usage: onec-register.sh program WINDOWS_PATH" >&2; exit 2; }
    reg add 'HKLM\Software\1C\1Cv7\7.7\1С:Предприятие 7.7' /v 1CPath /t REG_SZ /d "$2" /f
    ;;
  base)
    [ $# -eq 3 ] || { echo "usage: onec-register.sh base WINDOWS_FOLDER TITLE" >&2; exit 2; }
    folder=$2
    case "$folder" in *\\) ;; *) folder="$folder\\" ;; esac
    reg add 'HKCU\Software\1C\1Cv7\7.7\Titles' /v "$folder" /t REG_SZ /d "$3" /f
    ;;
  unbase)
    [ $# -eq 2 ] || { echo "usage: onec-register.sh unbase WINDOWS_FOLDER" >&2; exit 2; }
    folder=$2
    case "$folder" in *\\) ;; *) folder="$folder\\" ;; esac
    reg delete 'HKCU\Software\1C\1Cv7\7.7\Titles' /v "$folder" /f || true
    ;;
  nobases)
    [ $# -eq 1 ] || { echo "usage: onec-register.sh nobases" >&2; exit 2; }
    reg delete 'HKCU\Software\1C\1Cv7\7.7\Titles' /f || true
    ;;
  *)
    sed -n '2,16p' "$0" >&2
    exit 2
    ;;
esac
