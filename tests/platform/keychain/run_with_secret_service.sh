#!/bin/sh
# Runs a test program inside a private D-Bus session with an unlocked GNOME keyring of its own, so
# that the keychain test talks to a real secret service. Exits 77 (skipped) when no keyring starts.
# Usage: run_with_secret_service.sh <program> [args]
set -eu
export HOME="$(mktemp -d)"
export XDG_DATA_HOME="$HOME/data" XDG_RUNTIME_DIR="$HOME/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# Whatever the session started is ended with it: a keyring the bus starts as the session ends never
# sees the bus and stays, and a process left holding the test's output keeps ctest waiting to its
# limit. They are told by the home they were started with, which no other process has.
leave_nothing() {
  for environ in $(grep -lzxF "HOME=$HOME" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${environ#/proc/}
    kill -KILL "${pid%/environ}" 2>/dev/null || true
  done
  rm -rf "${HOME:?}"
}
trap leave_nothing EXIT
dbus-run-session -- sh -c '
  printf "test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || exit 77
  KP_SECRET_SERVICE_TEST=1 "$@"' sh "$@"
