#!/usr/bin/env bash
# End-to-end run of the real program under Xvfb for a user with no home folder: a user id the
# password database does not know (a user namespace maps ours to it, keeping our rights on the
# files, so that a folder made at the root would be made), with HOME unset, relative or empty. The
# program must say so once at its start, run on, and make nothing at the root of the file system
# or in the folder it was started in.
# Exit code 77 (skipped) when Xvfb, xdotool or user namespaces are missing.
set -uo pipefail

program=$(realpath "${1:?program path}")
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
  echo "Xvfb or xdotool missing: skipped"
  exit 77
}
# A user id without an entry in the password database.
uid=4242
while getent passwd "$uid" >/dev/null; do
  uid=$((uid + 1))
done
unshare --user --map-user="$uid" --map-group="$uid" true 2>/dev/null || {
  echo "no user namespaces here: skipped"
  exit 77
}

. "$(dirname "$0")/e2e_support.sh"
start_xvfb

# What a wrong path would make at the root; one there already cannot be told from ours.
root_names=()
for name in /KovraSoftware /KovraPlanetarium /KovraPlanetarium.ini /staded.dat /locdata.dat; do
  [ -e "$name" ] || root_names+=("$name")
done
check_nothing_made() {
  local name
  for name in "${root_names[@]}"; do
    if [ -e "$name" ]; then
      rm -rf "${name:?}" # ours: it was not there before the run
      fail "$1: $name was made at the root"
    fi
  done
  [ -z "$(ls -A "$scratch/home")" ] || fail "$1: made in the folder it started in: $(ls -A "$scratch/home")"
}

for home in unset x ""; do
  case "$home" in
    unset) home_env=(-u HOME) ;;
    *) home_env=(HOME="$home") ;;
  esac
  (cd "$scratch/home" && exec env -u QT_QPA_PLATFORM -u KP_CONFIG_HOME -u KP_DATA_HOME -u XDG_CONFIG_HOME \
    -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME "${home_env[@]}" QT_QPA_PLATFORM=xcb \
    XDG_RUNTIME_DIR="$scratch/runtime" unshare --user --map-user="$uid" --map-group="$uid" \
    "$program" >"$scratch/program.log" 2>&1) &
  program_pid=$!
  what="HOME ${home:-empty}"
  # The notice comes before any other window, once.
  wait_start_boxes "$what" "no notice that nothing can be saved"
  [ "$(wc -l <<<"$boxes")" -eq 1 ] || fail "$what: more than one box at the start"
  answer_start_box "$what" "$boxes"
  if xdotool search --name '^Kovra Razarevuzov$' >/dev/null 2>&1; then
    fail "$what: told again"
  fi
  end_process "$program_pid"
  program_pid=""
  check_nothing_made "$what"
done
echo "with no home folder the start said so once and nothing was made at the root or in the working folder"
