#!/usr/bin/env bash
# The script tests that write stand-ins or mount guard themselves: the test command's test refuses
# to run without a work folder of its own (its stand-ins named date, ctest and timeout would go
# over the system's own), and the private mounts' test refuses to mount in its caller's namespace
# when the variable meant for its own second half is set by hand. Each is tried where a test
# without its guard can do no harm: the first as an unprivileged user (when run as root), the
# second in a mount namespace of its own made for the try.
# Usage: test-guards-test.sh <source folder>
set -euo pipefail
src=$(realpath -- "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d) && [ -d "${scratch:?}" ] || exit 1
trap 'rm -rf "${scratch:?}"' EXIT
chmod 755 "${scratch:?}"

# A mktemp that gives no folder.
mkdir "${scratch:?}/bin"
printf '#!/bin/sh\nexit 0\n' >"${scratch:?}/bin/mktemp"
chmod 755 "${scratch:?}/bin/mktemp"
as_user=()
[ "$(id -u)" != 0 ] || as_user=(runuser -u "${KP_TEST_USER:-nobody}" --)
status=0
"${as_user[@]}" env PATH="${scratch:?}/bin:$PATH" bash "$src/tests/scripts/build-and-test-test.sh" "$src" \
  >"${scratch:?}/out" 2>&1 || status=$?
[ "$status" != 0 ] || fail "the test command's test ran without a work folder"
grep -q "^FAIL: no work folder of the test's own" "${scratch:?}/out" ||
  fail "the test command's test did not refuse for want of a work folder: $(head -3 "${scratch:?}/out")"
echo "ok: the test command's test refuses without a work folder"

if [ "$(id -u)" != 0 ] || ! unshare --mount --propagation private true 2>/dev/null; then
  echo "skipped: the private mounts' test's refusal needs root and a mount namespace"
  exit 0
fi
mkdir "${scratch:?}/work"
status=0
# (A shell in that namespace runs it, and waits for it, as a caller who set the variable.)
unshare --mount --propagation private -- \
  bash -c 'KP_PRIVATE_MOUNTS_TEST_WORK="$1" bash "$2/tests/scripts/private-mounts-test.sh" "$2"; exit $?' \
  bash "${scratch:?}/work" "$src" >"${scratch:?}/out" 2>&1 || status=$?
[ "$status" != 0 ] || fail "the private mounts' test mounted in its caller's namespace"
grep -q "^FAIL: refused to mount: not in a mount namespace of its own" "${scratch:?}/out" ||
  fail "the private mounts' test did not refuse: $(head -3 "${scratch:?}/out")"
[ -z "$(ls -A "${scratch:?}/work")" ] || fail "the private mounts' test wrote in its work folder before refusing"
echo "ok: the private mounts' test refuses in its caller's namespace"
