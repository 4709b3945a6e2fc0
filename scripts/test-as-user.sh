#!/usr/bin/env bash
# Runs the tests of a build folder once more as an unprivileged user (nobody, or $KP_TEST_USER),
# for a run as root: tests of file modes and of other users' files must pass for a normal user as
# they do for root. The user needs to reach the source and build folders (a clone under a private
# home cannot be tested so: a warning line says so, and the run still ends green).
# Usage: test-as-user.sh <source folder> <build folder> [ctest arguments ...]
set -euo pipefail
source=$1
build=$2
shift 2
user=${KP_TEST_USER:-nobody}
uid=$(id -u "$user")
gid=$(id -g "$user")
# A home and temporary folder of the user's own; the test programs make their folders inside.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
chown "$uid:$gid" "$home"
as_user() {
  setpriv --reuid="$uid" --regid="$gid" --clear-groups --inh-caps=-all \
    env -u XDG_RUNTIME_DIR HOME="$home" TMPDIR="$home" "$@"
}
if ! as_user test -r "$build/CTestTestfile.cmake" -a -r "$source/CMakeLists.txt"; then
  echo "WARNING: tests as $user skipped: $user cannot read $source or $build"
  exit 0
fi
echo "Tests once more as $user"
# ctest keeps its logs in the build's Testing folder: the user's for the pass, then root's again.
mkdir -p "$build/Testing/Temporary"
owner=$(stat -c %u:%g "$build/Testing")
trap 'chown -R "$owner" "$build/Testing"; rm -rf "$home"' EXIT
chown -R "$uid:$gid" "$build/Testing"
cd "$build"
# A test whose program the user cannot run (an interpreter of root's own, found when the build was
# configured) is left out, and named.
programs=$(ctest --show-only=json-v1 | python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    if test.get("command"):
        print(test["command"][0])' | sort -u)
denied=()
while read -r program; do
  [ -z "$program" ] || as_user test -x "$program" || denied+=("$program")
done <<<"$programs"
exclude=()
if [ ${#denied[@]} -gt 0 ]; then
  pattern=$(ctest --show-only=json-v1 | python3 -c '
import json, re, sys
denied = set(sys.argv[1:])
names = [t["name"] for t in json.load(sys.stdin)["tests"] if t.get("command") and t["command"][0] in denied]
print("^(" + "|".join(re.escape(n) for n in names) + ")$")' "${denied[@]}")
  echo "WARNING: tests left out of the pass as $user, who cannot run ${denied[*]}: $pattern"
  exclude=(-E "$pattern")
fi
as_user ctest "${exclude[@]}" "$@"
