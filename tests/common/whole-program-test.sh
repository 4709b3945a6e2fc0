#!/usr/bin/env bash
# Runs a test program whole, every test in one process as a developer may run it, with HOME and the
# temporary folder pointed at a sealed folder that holds a user's own files: a settings file with a
# server host of the user's choice and a data file. The program must pass, leave that home exactly
# as it was (names, sizes, times, modes, contents) and leave nothing in the temporary folder.
# Usage: whole-program-test.sh <test program> [arguments]
set -euo pipefail
program=$1
shift
seal=$(mktemp -d)
trap 'rm -rf "$seal"' EXIT
home=$seal/home
mkdir -p "$home/.config/KovraSoftware" "$home/.local/share/KovraPlanetarium" "$seal/tmp"
printf '[Setup]\nServerHost=stars.example.org\n' >"$home/.config/KovraSoftware/KovraPlanetarium.ini"
printf 'the user'"'"'s own\n' >"$home/.local/share/KovraPlanetarium/staded.dat"
snapshot() {
  (cd "$home" && find . -printf '%p %y %s %T@ %m\n' | sort && find . -type f -exec md5sum {} + | sort)
}
before=$(snapshot)

status=0
env -u KP_CONFIG_HOME -u KP_DATA_HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME \
  -u XDG_STATE_HOME -u TEST_TMPDIR HOME="$home" TMPDIR="$seal/tmp" "$program" "$@" || status=$?

failed=0
if [ "$status" != 0 ]; then
  echo "FAIL: $(basename "$program") run whole exited with $status" >&2
  failed=1
fi
if ! diff <(echo "$before") <(snapshot) >"$seal/home.diff"; then
  echo "FAIL: $(basename "$program") changed the user's home ($home):" >&2
  cat "$seal/home.diff" >&2
  failed=1
fi
if [ -n "$(find "$seal/tmp" -mindepth 1 -print -quit)" ]; then
  echo "FAIL: $(basename "$program") left files in the temporary folder:" >&2
  find "$seal/tmp" -mindepth 1 | head -20 >&2
  failed=1
fi
exit "$failed"
