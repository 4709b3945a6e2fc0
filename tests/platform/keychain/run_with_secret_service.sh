#!/bin/sh
# Runs a test program inside a private D-Bus session with an unlocked GNOME keyring of its own, so
# that the keychain test talks to a real secret service. Exits 77 (skipped) when no keyring starts.
# Usage: run_with_secret_service.sh <program> [args]
set -eu
export HOME="$(mktemp -d)"
export XDG_DATA_HOME="$HOME/data" XDG_RUNTIME_DIR="$HOME/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$HOME"' EXIT
dbus-run-session -- sh -c '
  printf "test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || exit 77
  KP_SECRET_SERVICE_TEST=1 "$@"' sh "$@"
