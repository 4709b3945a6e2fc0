#!/usr/bin/env bash
# Installs what is missing, builds the program and its data files (no tests, no benchmarks), and
# starts it. Arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KP_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" kovraplanetarium
program="$build/app/kovraplanetarium"
echo "Starting $program (run it again with that command)"
exec "$program" "$@"
