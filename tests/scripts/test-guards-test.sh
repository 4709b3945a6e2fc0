#!/usr/bin/env bash
# The script tests that write stand-ins or mount guard themselves: the test command's test refuses
# to run without a work folder of its own (its stand-ins named date, ctest and timeout would go
# over the system's own), and the private mounts' test refuses to mount in its caller's namespace
# when the variable meant for its own second half is set by hand. Each is tried where a test
# without its guard can do no harm: the first as an unprivileged user (when run as root), from a
# copy in a folder of this test's own, which that user reaches also when the clone lies under a
# private home; the second in a mount namespace of its own made for the try (in a chroot, whose "/"
# is no mount point, as scripts/private-mounts.sh makes one).
# A half that cannot be tried here says why, and the test ends as skipped (77) once the other ran.
# Usage: test-guards-test.sh <source folder>
set -euo pipefail
src=$(realpath -- "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d) && [ -d "${scratch:?}" ] || exit 1
trap 'rm -rf "${scratch:?}"' EXIT
chmod 755 "${scratch:?}"
skipped=()

# A mktemp that gives no folder.
mkdir "${scratch:?}/bin"
printf '#!/bin/sh\nexit 0\n' >"${scratch:?}/bin/mktemp"
chmod 755 "${scratch:?}/bin/mktemp"
cp "$src/tests/scripts/build-and-test-test.sh" "${scratch:?}/"
chmod 644 "${scratch:?}/build-and-test-test.sh"
user=${KP_TEST_USER:-nobody}
as_user=()
[ "$(id -u)" != 0 ] || as_user=(runuser -u "$user" --)
if ! "${as_user[@]}" test -r "${scratch:?}/build-and-test-test.sh"; then
  skipped+=("the test command's test's refusal: $user cannot reach $scratch, made under ${TMPDIR:-/tmp}")
else
  status=0
  "${as_user[@]}" env -C "${scratch:?}" PATH="${scratch:?}/bin:$PATH" bash "${scratch:?}/build-and-test-test.sh" "$src" \
    >"${scratch:?}/out" 2>&1 || status=$?
  [ "$status" != 0 ] || fail "the test command's test ran without a work folder"
  grep -q "^FAIL: no work folder of the test's own" "${scratch:?}/out" ||
    fail "the test command's test did not refuse for want of a work folder: $(head -3 "${scratch:?}/out")"
  echo "ok: the test command's test refuses without a work folder"
fi

# shellcheck source=scripts/private-mounts.sh
source "$src/scripts/private-mounts.sh"
if [ "$(id -u)" != 0 ]; then
  skipped+=("the private mounts' test's refusal: it needs root")
elif reason=$(private_mounts_unavailable); then
  skipped+=("the private mounts' test's refusal: no mount namespace can be had here ($reason)")
else
  mkdir "${scratch:?}/work"
  status=0
  # (A shell in that namespace runs it, and waits for it, as a caller who set the variable.)
  (exec_with_private_mounts bash -c \
    'KP_PRIVATE_MOUNTS_TEST_WORK="$1" bash "$2/tests/scripts/private-mounts-test.sh" "$2"; exit $?' \
    bash "${scratch:?}/work" "$src") >"${scratch:?}/out" 2>&1 || status=$?
  [ "$status" != 0 ] || fail "the private mounts' test mounted in its caller's namespace"
  grep -q "^FAIL: refused to mount: not in a mount namespace of its own" "${scratch:?}/out" ||
    fail "the private mounts' test did not refuse: $(head -3 "${scratch:?}/out")"
  [ -z "$(ls -A "${scratch:?}/work")" ] || fail "the private mounts' test wrote in its work folder before refusing"
  echo "ok: the private mounts' test refuses in its caller's namespace"
fi

[ ${#skipped[@]} -eq 0 ] && exit 0
printf 'skipped: %s\n' "${skipped[@]}"
exit 77
