#!/usr/bin/env bash
# The two scripts that mount over folders for a while, run as root in a chroot whose "/" is no mount
# point but a folder of a larger mount shared as a desktop's "/" is: the tests as a normal user
# (scripts/test-as-user.sh) reach a clone under a private home, and the tests without /proc
# (tests/platform/gdi/no-proc-test.sh) run with an empty /proc, and so does the test of CI's run
# (tests/scripts/ci-run-test.sh); none skips, and no mount of theirs shows outside their own
# namespace. The chroot holds this machine's /usr, read-only; ctest and the test program are
# stand-ins. Skipped (77) without root or without a mount namespace.
# Usage: private-mounts-test.sh <source folder>
set -euo pipefail
src=$(realpath -- "$1")
if [ "$(id -u)" != 0 ] || ! command -v unshare >/dev/null; then
  echo "skipped: needs root and unshare"
  exit 77
fi

if [ -z "${KP_PRIVATE_MOUNTS_TEST_WORK:-}" ]; then
  # shellcheck source=scripts/private-mounts.sh
  source "$src/scripts/private-mounts.sh"
  if reason=$(private_mounts_unavailable); then
    echo "skipped: no mount namespace can be had here ($reason)"
    exit 77
  fi
  # The chroot is made in a namespace of the test's own, so that its mounts (this machine's /usr
  # among them) go with it, and the folder is removed from outside, where they never show.
  work=$(mktemp -d) && [ -d "${work:?}" ] || exit 1
  trap 'rm -rf "${work:?}"' EXIT
  status=0
  (exec_with_private_mounts env KP_PRIVATE_MOUNTS_TEST_WORK="$work" bash "$0" "$src") || status=$?
  exit "$status"
fi

# The half that mounts runs only in a mount namespace of its own, which the half above made: set by
# hand, the variable would have it mount over the caller's own folders.
own=$(readlink /proc/self/ns/mnt)
if [ "$own" = "$(readlink "/proc/$PPID/ns/mnt")" ] || [ "$own" = "$(readlink /proc/1/ns/mnt)" ]; then
  echo "FAIL: refused to mount: not in a mount namespace of its own (KP_PRIVATE_MOUNTS_TEST_WORK is" \
    "for the test's own second half)" >&2
  exit 1
fi
work=${KP_PRIVATE_MOUNTS_TEST_WORK:?}
[ -d "$work" ] || { echo "FAIL: no work folder $work" >&2; exit 1; }
fail() {
  echo "FAIL: $*" >&2
  [ ! -f "${work:?}/out" ] || cat "${work:?}/out" >&2
  exit 1
}
shared=${work:?}/shared
mkdir -p "$shared"
mount -t tmpfs kp-shared "$shared"
mount --make-shared "$shared"
root=$shared/root
mkdir -p "$root"/{usr,etc,tmp,proc,dev,opt/bin}
chmod 1777 "$root/tmp"
mount --bind -o ro /usr "$root/usr"
for name in bin sbin lib lib32 lib64 libx32; do
  if [ -L "/$name" ]; then
    ln -s "$(readlink "/$name")" "$root/$name"
  elif [ -d "/$name" ]; then
    mkdir "$root/$name"
    mount --bind -o ro "/$name" "$root/$name"
  fi
done
for name in passwd group nsswitch.conf; do
  [ ! -e "/etc/$name" ] || cp "/etc/$name" "$root/etc/"
done
mount --rbind /dev "$root/dev"
mount -t proc proc "$root/proc"
mkdir -p "$root$src"
mount --bind -o ro "$src" "$root$src"
if chroot "$root" unshare --mount --propagation private true 2>/dev/null; then
  fail "the chroot's / is a mount point of its own: not the case this test is for"
fi

# The tests as a normal user, from a clone under a home that nobody else may pass.
clone=/home/me/clone
mkdir -p "$root$clone/scripts" "$root$clone/build"
chmod 700 "$root/home/me"
cp "$src/scripts/test-as-user.sh" "$src/scripts/private-mounts.sh" "$root$clone/scripts/"
: >"$root$clone/CMakeLists.txt"
: >"$root$clone/build/CTestTestfile.cmake"
cat >"$root/opt/bin/ctest" <<'EOF'
#!/bin/sh
[ "$1" = --show-only=json-v1 ] && { echo '{"tests": []}'; exit 0; }
echo "$(id -un) $(pwd) $*" >/tmp/ctest-ran
EOF
chmod 755 "$root/opt/bin/ctest"
chroot "$root" env PATH=/opt/bin:/usr/sbin:/usr/bin:/sbin:/bin bash "$clone/scripts/test-as-user.sh" "$clone" "$clone/build" -j 2 \
  >"${work:?}/out" 2>&1 || fail "test-as-user.sh ended with $?"
if grep -q WARNING "${work:?}/out"; then fail "the pass as a normal user was skipped"; fi
[ "$(cat "$root/tmp/ctest-ran" 2>/dev/null)" = "nobody $clone/build -j 2" ] ||
  fail "ctest did not run as nobody in the clone's build: $(cat "$root/tmp/ctest-ran" 2>/dev/null)"
if mountpoint -q "$root/home/me"; then fail "the pass's cover shows outside its namespace"; fi

# CI's run from a clone under a private home, whose test needs such a namespace: it runs, not skipped.
chroot "$root" env PATH=/usr/sbin:/usr/bin:/sbin:/bin bash "$src/tests/scripts/ci-run-test.sh" "$src" \
  >"${work:?}/out" 2>&1 || fail "ci-run-test.sh ended with $?"
[ "$(grep -c '^ok: ' "${work:?}/out")" = 2 ] || fail "ci-run-test.sh did not run both its cases"

# The tests without /proc, with a program that notes what it was given when it finds /proc empty.
cat >"$root/opt/bin/no-proc-probe" <<'EOF'
#!/bin/sh
[ -z "$(ls -A /proc)" ] && echo "$1" >/tmp/no-proc-ran
EOF
chmod 755 "$root/opt/bin/no-proc-probe"
chroot "$root" env PATH=/usr/sbin:/usr/bin:/sbin:/bin bash "$src/tests/platform/gdi/no-proc-test.sh" /opt/bin/no-proc-probe 'Print*' \
  >"${work:?}/out" 2>&1 || fail "no-proc-test.sh ended with $?"
[ "$(cat "$root/tmp/no-proc-ran" 2>/dev/null)" = "--gtest_filter=Print*" ] || fail "the program did not run without /proc"
[ -e "$root/proc/self" ] || fail "the empty /proc shows outside its namespace"
echo "all three ran in a chroot whose / is no mount point"
