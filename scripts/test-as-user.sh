#!/usr/bin/env bash
# Runs the tests of a build folder once more as an unprivileged user (nobody, or $KP_TEST_USER),
# for a run as root: tests of file modes and of other users' files must pass for a normal user as
# they do for root.
# The user must pass through every folder above the source and build folders. Where one of them
# lets nobody else pass (a clone under a private home such as /root), the pass runs in a mount
# namespace of its own, in which that folder is covered by a passable empty one, with folders down
# to the source and build folders, which are mounted back at their own paths: the paths in the build
# stay valid, no mode changes on disk, and the mounts go with the pass however it ends.
# In a chroot, whose "/" is a folder of a larger mount, the pass runs in the same way in a copy of
# "/" mounted as a root of the namespace's own (scripts/private-mounts.sh).
# The pass is skipped, with a WARNING line that names the cause and the way out, and the run still
# ends green, when the user cannot read the source or build folder themselves (a clone made
# private) or when no mount namespace can be had (a container without the right to mount).
# Usage: test-as-user.sh <source folder> <build folder> [ctest arguments ...]
set -euo pipefail
source=$1
build=$2
shift 2
user=${KP_TEST_USER:-nobody}
if ! uid=$(id -u -- "$user" 2>/dev/null) || ! gid=$(id -g -- "$user" 2>/dev/null); then
  if [ -n "${KP_TEST_USER:-}" ]; then
    echo "test-as-user.sh: KP_TEST_USER=$user names no user of this machine;" \
      "set KP_TEST_USER to an existing unprivileged user's name, or unset it to use nobody" >&2
  else
    echo "test-as-user.sh: this machine has no user nobody to run the tests as;" \
      "set KP_TEST_USER to an existing unprivileged user's name" >&2
  fi
  exit 2
fi
# $caps: capabilities the user keeps (none unless set).
as_user() {
  # shellcheck disable=SC2086
  setpriv --reuid="$uid" --regid="$gid" --clear-groups --inh-caps=-all${caps:+,$caps} ${caps:+--ambient-caps=$caps} \
    env -u XDG_RUNTIME_DIR HOME="$home" TMPDIR="$home" "$@"
}
home=/
# The first folder above $1 (from the root down) that the user cannot pass through; none: empty.
blocked_above() {
  local folder=""
  local -a parts
  IFS=/ read -ra parts <<<"${1#/}"
  for part in "${parts[@]:0:${#parts[@]}-1}"; do
    folder=$folder/$part
    if ! as_user test -x "$folder"; then
      echo "$folder"
      return
    fi
  done
}

source=$(realpath -m -- "$source")
build=$(realpath -m -- "$build")
# The folders to reach: the build folder only when it lies outside the source folder.
targets=("$source")
case "$build/" in "$source"/*) ;; *) targets+=("$build") ;; esac
blocked=()
for target in "${targets[@]}"; do
  blocked+=("$(blocked_above "$target")")
done
mapfile -t covers < <(printf '%s\n' "${blocked[@]}" | grep -v '^$' | sort -u)
if [ ${#covers[@]} -gt 0 ]; then
  if [ -z "${KP_TEST_AS_USER_MOUNTED:-}" ]; then
    script=$(realpath -- "$0")
    # shellcheck source=scripts/private-mounts.sh
    source "$(dirname "$script")/private-mounts.sh"
    if error=$(private_mounts_unavailable); then
      echo "WARNING: tests as $user skipped: $user cannot pass ${covers[*]}, and no mount namespace" \
        "can be had here ($error); run as root with the right to mount" \
        "(CAP_SYS_ADMIN), or from a clone that $user can reach"
      exit 0
    fi
    exec_with_private_mounts env KP_TEST_AS_USER_MOUNTED=1 bash "$script" "$source" "$build" "$@"
  fi
  # In the pass's own mount namespace: each blocked folder is covered once, with every target
  # below it kept open first and mounted back once its way is made.
  for cover in "${covers[@]}"; do
    fds=()
    for i in "${!targets[@]}"; do
      [ "${blocked[$i]}" = "$cover" ] || continue
      exec {fd}<"${targets[$i]}"
      fds+=("$fd:${targets[$i]}")
    done
    mount -t tmpfs -o mode=0711 kp-test-as-user "$cover"
    for entry in "${fds[@]}"; do
      fd=${entry%%:*}
      target=${entry#*:}
      (umask 066 && mkdir -p "$target")
      mount --no-canonicalize --rbind "/proc/self/fd/$fd" "$target"
      exec {fd}<&-
    done
  done
  unset KP_TEST_AS_USER_MOUNTED
fi

# A home and temporary folder of the user's own; the test programs make their folders inside.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
chown "$uid:$gid" "$home"
if ! as_user test -r "$build/CTestTestfile.cmake" -a -r "$source/CMakeLists.txt"; then
  echo "WARNING: tests as $user skipped: $user cannot read $source or $build themselves"
  exit 0
fi
echo "Tests once more as $user"
# ctest keeps its logs in the build's Testing folder: the user's for the pass, then root's again,
# also when the pass is interrupted.
mkdir -p "$build/Testing/Temporary"
owner=$(stat -c %u:%g "$build/Testing")
trap 'chown -R "$owner" "$build/Testing"; rm -rf "$home"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
chown -R "$uid:$gid" "$build/Testing"
cd "$build"
# A test whose program the user cannot run (an interpreter of root's own, found when the build was
# configured) is left out, and named; so is one whose program is not there at all, which is the
# case for such an interpreter under a folder the pass's mount namespace covers.
tests=$(ctest --show-only=json-v1 2>/dev/null)
programs=$(python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    if test.get("command"):
        print(test["command"][0])' <<<"$tests" | sort -u)
denied=()
while read -r program; do
  [ -z "$program" ] || as_user test -x "$program" || denied+=("$program")
done <<<"$programs"
exclude=()
pattern=$(python3 -c '
import json, re, sys
denied = set(sys.argv[1:])
names = [t["name"] for t in json.load(sys.stdin)["tests"] if not t.get("command") or t["command"][0] in denied]
if names:
    print("^(" + "|".join(re.escape(n) for n in names) + ")$")' "${denied[@]}" <<<"$tests")
if [ -n "$pattern" ]; then
  echo "WARNING: tests left out of the pass as $user, whose programs $user cannot run" \
    "${denied[*]:+(${denied[*]}) }or that are not there in the pass: $pattern"
  exclude=(-E "$pattern")
fi
# The tests keep the right to raise a process's priority where root has it: the print's end-to-end
# test gives its X server precedence over the machine's other work, so that the server's own wait
# for a processor does not pass for the program's stall. Nothing the tests check of files or
# users depends on it.
caps=""
if setpriv --inh-caps=+sys_nice --ambient-caps=+sys_nice true 2>/dev/null; then caps=+sys_nice; fi
caps=$caps as_user ctest "${exclude[@]}" "$@"
