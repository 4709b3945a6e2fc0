#!/usr/bin/env bash
# Builds into build/ (or $KP_BUILD_DIR) with $KP_JOBS jobs (default: every processor).
# Arguments: -DNAME=VALUE options for CMake's configure step, then the targets to build (default:
# all). The configure step runs only when the folder has no CMake cache yet or an option differs
# from the cached value; the build itself re-runs it when a CMakeLists.txt changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KP_BUILD_DIR:-$root/build}
jobs=${KP_JOBS:-$(nproc)}

options=()
targets=()
for arg in "$@"; do
  case "$arg" in
    -D*) options+=("$arg") ;;
    *) targets+=(--target "$arg") ;;
  esac
done

cache="$build/CMakeCache.txt"
configure=0
if [ ! -f "$cache" ]; then
  configure=1
  options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}")
else
  for opt in "${options[@]}"; do
    name=${opt#-D}
    value=${name#*=}
    name=${name%%=*}
    name=${name%%:*}
    if ! grep -qxF -e "$name:BOOL=$value" -e "$name:STRING=$value" -e "$name:PATH=$value" \
      -e "$name:FILEPATH=$value" -e "$name:UNINITIALIZED=$value" -e "$name:INTERNAL=$value" "$cache"; then
      configure=1
    fi
  done
fi
if [ "$configure" = 1 ]; then
  cmake -S "$root" -B "$build" "${options[@]}" >/dev/null
fi
cmake --build "$build" -j "$jobs" "${targets[@]}"
