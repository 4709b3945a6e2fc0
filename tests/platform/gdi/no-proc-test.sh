#!/bin/bash
# The print to a file and the dialog's check without /proc: run in a mount namespace of their own
# with an empty file system over /proc (root only; 77 tells CTest the test was skipped, with why).
# In a chroot whose "/" is no mount point the namespace is had as the tests as a normal user have it
# (scripts/private-mounts.sh).
set -u
program=$1
filter=$2
if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null; then
  echo "skipped: only root may make a mount namespace (and unshare must be there)"
  exit 77
fi
# A sanitizer's run-time reads its options and the threads through /proc, and fails without it.
if ldd "$program" 2>/dev/null | grep -q 'lib[atu]san'; then
  echo "skipped: a sanitizer build cannot run without /proc"
  exit 77
fi
# shellcheck source=scripts/private-mounts.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/private-mounts.sh"
if reason=$(private_mounts_unavailable); then
  echo "skipped: no mount namespace of its own can be had here ($reason)"
  exit 77
fi
exec_with_private_mounts bash -c '
  mount -t tmpfs -o size=64k kp-no-proc /proc || { echo "skipped: nothing can be mounted over /proc"; exit 77; }
  [ -z "$(ls -A /proc)" ] || exit 1
  exec "$0" --gtest_filter="$1"' "$program" "$filter"
