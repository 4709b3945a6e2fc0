#!/usr/bin/env bash
# The install script asks nothing, as root or as a normal user through sudo, which drops the
# caller's environment: every apt call runs with apt's non-interactive setting, and a changed
# configuration file keeps the machine's version. apt, sudo and the package queries are stand-ins
# that log their calls.
# Usage: install-deps-test.sh <source folder>
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
stub() { printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1"; chmod +x "$work/bin/$1"; }
# As sudo does by default: the command runs with a fresh environment.
stub sudo "exec env -i PATH=\"\$PATH\" \"\$@\""
stub apt-get "echo \"DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-} \$*\" >>'$work/calls'"
stub dpkg-query "exit 0" # nothing installed
stub locale "echo de_DE.utf8"

fail() { echo "FAIL: $*" >&2; cat "$work/calls" >&2; exit 1; }
for uid in 0 1000; do
  rm -f "$work/calls"
  stub id "echo $uid"
  env -u DEBIAN_FRONTEND PATH="$work/bin:$PATH" bash "$1/scripts/install-deps.sh" >/dev/null ||
    fail "the script failed as user $uid"
  [ "$(grep -c . "$work/calls")" = 2 ] || fail "as user $uid: not one update and one install"
  if grep -v '^DEBIAN_FRONTEND=noninteractive ' "$work/calls"; then fail "as user $uid: apt may ask"; fi
  grep -q 'Dpkg::Options::=--force-confold.* install ' "$work/calls" ||
    fail "as user $uid: a changed configuration file would be asked about"
done
