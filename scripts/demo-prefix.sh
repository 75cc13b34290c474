#!/usr/bin/env bash
# Sets up a demo Wine prefix (WINEPREFIX, made by scripts/run.sh) for trying Ведарис by hand, and
# a program folder in it:
#
#   demo-prefix.sh DEMO_DIR
#
# DEMO_DIR gets vedaris.exe and the demo settings file demo/default.ini as its default.ini, whose
# five actions, one of every kind, run to their end over what the prefix holds ("Выполнить все"):
#
#   C:\Program Files\1Cv77\BIN\1cv7.exe   the 1C:Enterprise stand-in, registered
#   C:\Базы\                              four bases, registered for the user: two of one
#                                         configuration at different releases (one with a blank
#                                         in its folder's name), two other configurations
#   C:\Архивы\                            where the archives of all bases go
#   C:\Обновления\Торговля 9.3\           a newer release of the trade configuration, to load
#   C:\Обновления\Внешние формы\          external forms (ExtForms\*.ert) to copy into the bases
#   C:\Обновления\Отчеты\                 a regulated report update: ver.id, loadlst.txt and
#                                         report programs (tools/reportfix), for the accounting base
#
# Running it again brings everything back to this state: the bases' configurations, their
# ExtForms and the list of registered bases are made anew (data files already there are kept, and
# so are the archives). VEDARIS_MINGW_BIN names the Windows build to take the programs from
# (build/mingw64/bin by default), VEDARIS_NATIVE_BIN the native one of the fixture tools.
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
drive_c="$WINEPREFIX/drive_c"

for program in vedaris.exe 1cv7.exe reportfix.exe; do
  if [ ! -f "$bin/$program" ]; then
    echo "demo-prefix: $bin/$program is not built" >&2
    exit 1
  fi
done

# A fixture tool: the native build's, else the Windows one under Wine. Its file arguments are
# folders of drive C, given as Unix paths; under Wine they are handed over as Windows paths.
fixture() {
  local tool=$1
  shift
  if [ -x "$native_bin/$tool" ]; then
    "$native_bin/$tool" "$@" >/dev/null
  elif [ -f "$bin/$tool.exe" ]; then
    local args=() arg
    for arg in "$@"; do
      case "$arg" in
        /*=*) args+=("${arg%%=*}=$(winepath -w "${arg#*=}")") ;;
        /*) args+=("$(winepath -w "$arg")") ;;
        *) args+=("$arg") ;;
      esac
    done
    "$root/scripts/wine-run" "$bin/$tool.exe" "${args[@]}" >/dev/null 2>&1
  else
    echo "demo-prefix: $tool is not built" >&2
    return 1
  fi
}

# A text file as the programs of 1C:Enterprise write them: code page 1251, CR LF.
cp1251() {
  sed 's/$/\r/' | iconv -f UTF-8 -t CP1251 >"$1"
}

# The program and its settings.
cp -f "$bin/vedaris.exe" "$demo/vedaris.exe"
cp -f "$root/demo/default.ini" "$demo/default.ini"

program_dir="$drive_c/Program Files/1Cv77/BIN"
mkdir -p "$program_dir"
cp -f "$bin/1cv7.exe" "$program_dir/1cv7.exe"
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

# folder name | title | configuration name | release
bases=(
  "Торговля|Торговля|Торговля и склад|9.2"
  "Торговля филиал|Торговля (филиал)|Торговля и склад|9.1"
  "Бухгалтерия|Бухгалтерия ООО Ромашка|Бухгалтерский учет|4.5"
  "Зарплата|Зарплата и кадры|Зарплата и кадры|2.3"
)

# The demo's bases are the only ones registered: "Архив всех баз" archives exactly these.
"$root/scripts/onec-register.sh" nobases
for entry in "${bases[@]}"; do
  IFS='|' read -r name title cfg release <<<"$entry"
  folder="$drive_c/Базы/$name"
  mkdir -p "$folder"
  rm -rf "$folder/ExtForms"
  fixture mkbase "$folder" --name "$cfg" --release "$release"
  data_files "$folder"
  "$root/scripts/onec-register.sh" base "C:\\Базы\\$name\\" "$title"
done

mkdir -p "$drive_c/Архивы"

# A newer release of the trade configuration, to load into its two bases.
mkdir -p "$drive_c/Обновления/Торговля 9.3"
fixture mkbase "$drive_c/Обновления/Торговля 9.3" --name "Торговля и склад" --release 9.3

# External forms for every base; the note beside them is not one.
forms="$drive_c/Обновления/Внешние формы"
mkdir -p "$forms/ExtForms"
printf 'demo form: invoice\n' >"$forms/ExtForms/Счет на оплату.ert"
printf 'demo form: waybill\n' >"$forms/ExtForms/Накладная.ert"
printf 'Формы для всех баз\n' | cp1251 "$forms/ExtForms/readme.txt"

# A regulated report update of the fourth quarter of 2024: two reports and the service program,
# which brings the list of the update's reports (rplist.txt). Each program unpacks its files into
# its working folder when it runs.
reports="$drive_c/Обновления/Отчеты"
rm -rf "$reports"
mkdir -p "$reports"
printf '2404003\r\n' >"$reports/ver.id"
cp1251 "$reports/loadlst.txt" <<'EOF'
// Регламентированные отчеты за 4 квартал 2024 года
balans.exe;Бухгалтерский баланс (форма 1)
nds.exe;Налоговая декларация по НДС
service.exe;Служебная программа
EOF
payload=$(mktemp -d)
trap 'rm -rf "$payload"' EXIT
printf 'demo report: balance sheet\n' >"$payload/balans.ert"
printf 'demo report: VAT return\n' >"$payload/nds.ert"
cp1251 "$payload/rplist.txt" <<'EOF'
Регламентированные отчеты 4 кв. 2024 года
;Бухгалтерская отчетность
balans.ert;Бухгалтерский баланс (форма 1)
;Налоговая отчетность
nds.ert;Налоговая декларация по НДС
EOF
fixture mkreport "$bin/reportfix.exe" "$reports/balans.exe" "balans.ert=$payload/balans.ert"
fixture mkreport "$bin/reportfix.exe" "$reports/nds.exe" "nds.ert=$payload/nds.ert"
fixture mkreport "$bin/reportfix.exe" "$reports/service.exe" "rplist.txt=$payload/rplist.txt"

echo "demo-prefix: 1cv7.exe installed, ${#bases[@]} demo bases in C:\\Базы, the demo settings in $demo/default.ini"
