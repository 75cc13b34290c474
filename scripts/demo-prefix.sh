#!/usr/bin/env bash
# Sets up a demo Wine prefix (WINEPREFIX, made by scripts/run.sh) for trying Ведарис by hand:
# installs the 1C:Enterprise stand-in as C:\Program Files\1Cv77\BIN\1cv7.exe, registers it, and
# makes a handful of demo information bases under DEMO_DIR/bases, registered for the user.
#
#   demo-prefix.sh DEMO_DIR
#
# Bases: two of one configuration at different releases, two other configurations, a title with
# blanks, and one base without 1cv7.md; DEMO_DIR/updates holds a newer release to load. Running it
# again brings everything back to this state (data files already there are kept).
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: demo-prefix.sh DEMO_DIR" >&2
  exit 2
fi
if [ -z "${WINEPREFIX:-}" ] || [ "$(cd "$WINEPREFIX" 2>/dev/null && pwd)" = "$(cd ~ && pwd)/.wine" ]; then
  echo "demo-prefix: set WINEPREFIX to a prefix made for this project" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
demo=$(cd "$1" && pwd)
bin="${VEDARIS_MINGW_BIN:-$root/build/mingw64/bin}"
native_bin="${VEDARIS_NATIVE_BIN:-$root/build/native/bin}"

standin="$bin/1cv7.exe"
if [ ! -f "$standin" ]; then
  echo "demo-prefix: $standin is not built" >&2
  exit 1
fi

# The base writer: the native build's, else the Windows one under Wine.
mkbase() {
  local folder=$1
  shift
  if [ -x "$native_bin/mkbase" ]; then
    "$native_bin/mkbase" "$folder" "$@" >/dev/null
  elif [ -f "$bin/mkbase.exe" ]; then
    "$root/scripts/wine-run" "$bin/mkbase.exe" "$(winepath -w "$folder")" "$@" >/dev/null 2>&1
  else
    echo "demo-prefix: mkbase is not built" >&2
    return 1
  fi
}

program_dir="$WINEPREFIX/drive_c/Program Files/1Cv77/BIN"
mkdir -p "$program_dir"
cp -f "$standin" "$program_dir/1cv7.exe"
"$root/scripts/onec-register.sh" program 'C:\Program Files\1Cv77\BIN\1cv7.exe'

# Data files of a base, small but of the kinds a real base has.
data_files() {
  local folder=$1
  local f
  for f in SC12.DBF SC12.CDX SC84.DBF SC84.CDX 1SJOURN.DBF 1SJOURN.CDX; do
    [ -f "$folder/$f" ] || printf 'demo data %s\n' "$f" >"$folder/$f"
  done
  [ -f "$folder/users.usr" ] || printf 'Администратор\n' | iconv -f UTF-8 -t CP1251 >"$folder/users.usr"
}

# folder name | title | configuration name | release ("" for a base without 1cv7.md)
bases=(
  "Торговля|Торговля|Торговля и склад|9.2"
  "Торговля филиал|Торговля (филиал)|Торговля и склад|9.1"
  "Бухгалтерия|Бухгалтерия ООО Ромашка|Бухгалтерский учет|4.5"
  "Зарплата|Зарплата и кадры|Зарплата и кадры|2.3"
  "Новая|Новая база||"
)

for entry in "${bases[@]}"; do
  IFS='|' read -r name title cfg release <<<"$entry"
  folder="$demo/bases/$name"
  mkdir -p "$folder"
  if [ -n "$cfg" ]; then
    mkbase "$folder" --name "$cfg" --release "$release"
    data_files "$folder"
  else
    rm -f "$folder/1cv7.md"
  fi
  "$root/scripts/onec-register.sh" base "$(winepath -w "$folder")\\" "$title"
done

# A newer release of the trade configuration, to load into the older bases.
mkdir -p "$demo/updates/Торговля 9.3"
mkbase "$demo/updates/Торговля 9.3" --name "Торговля и склад" --release 9.3

echo "demo-prefix: 1cv7.exe installed, ${#bases[@]} demo bases in $demo/bases"
