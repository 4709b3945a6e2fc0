#!/usr/bin/env bash
# The project's warnings as CI builds it (KP_WERROR): a warning in a target's own source fails the
# build, one in code the build generates only warns, and without KP_WERROR nothing fails. A small
# project of its own, with its build folder inside as in a clone, and the project's own target
# helpers.
# Usage: warnings-test.sh <source folder>
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/out" >&2; exit 1; }
mkdir -p "$work/src/cmake"
cp "$1/cmake/KpTargets.cmake" "$work/src/cmake/"
cat >"$work/src/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.25)
project(KpWarnings LANGUAGES CXX)
option(KP_WERROR "" OFF)
option(KP_OWN_WARNS "" OFF)
include(cmake/KpTargets.cmake)
# Made by the build, as the toolkit's meta-object code is: it warns.
file(WRITE "${CMAKE_BINARY_DIR}/generated.cpp" "int Generated() { int unused = 0; return 1; }\n")
add_library(kp_warned STATIC own.cpp "${CMAKE_BINARY_DIR}/generated.cpp")
if(KP_OWN_WARNS)
  target_compile_definitions(kp_warned PRIVATE KP_OWN_WARNS)
endif()
kp_warnings(kp_warned)
CM
cat >"$work/src/own.cpp" <<'CPP'
int Own()
{
#ifdef KP_OWN_WARNS
    int unused = 0;
#endif
    return 1;
}
CPP
# Configures and builds afresh; the build's status.
build() {
  rm -rf "$work/src/build"
  cmake -S "$work/src" -B "$work/src/build" "$@" >"$work/out" 2>&1 || fail "configuring with $*"
  cmake --build "$work/src/build" >>"$work/out" 2>&1
}
build -DKP_WERROR=ON -DKP_OWN_WARNS=OFF || fail "a warning in generated code failed the build"
grep -q "Wunused-variable" "$work/out" || fail "the generated code's warning was not shown"
if build -DKP_WERROR=ON -DKP_OWN_WARNS=ON; then fail "a warning in the target's own source passed"; fi
build -DKP_WERROR=OFF -DKP_OWN_WARNS=ON || fail "a warning failed the build without KP_WERROR"
