# Sourced by the scripts that run Windows programs or write into a Wine prefix. The project's
# programs run only in a prefix of its own: WINEPREFIX must be set and name a folder inside this
# project's build/ folder (as build/wine/test/prefix, build/wine/run/prefix and
# build/bench/wine/prefix do). Anything else, the user's ~/.wine above all, is refused: CTest
# calls scripts/wine-run for every Windows test and for the test discovery of `ctest -N`, and
# without the project's environment Wine would take the user's own prefix.

_vedaris_project_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)

# vedaris_own_prefix WHO: true when WINEPREFIX is a prefix of this project; otherwise it says why
# (as WHO) and how to run the suites, on the standard error, and fails.
vedaris_own_prefix() {
  local who=$1 prefix reason=
  if [ -z "${WINEPREFIX:-}" ]; then
    reason="WINEPREFIX is not set, so Wine would use your own prefix (~/.wine)"
  else
    prefix=$(realpath -m -- "$WINEPREFIX")
    case "$prefix/" in
      "$_vedaris_project_root/build/"?*) return 0 ;;
    esac
    if [ "$prefix" = "$(realpath -m -- "${HOME:-/nonexistent}/.wine")" ]; then
      reason="WINEPREFIX is your own prefix ($prefix)"
    else
      reason="WINEPREFIX ($prefix) is not inside this project's build/ folder"
    fi
  fi
  {
    echo "$who: refused: $reason."
    echo "$who: the project's Windows programs run only in its own Wine prefix, inside $_vedaris_project_root/build/."
    echo "$who: run the suites with 'make test', or first 'source scripts/wine-env.sh' in this shell and then ctest."
  } >&2
  return 1
}
