#!/usr/bin/env bash
# CI's run (.ci/run) from a clone under private folders (0700, as a home is), as root: the pass as
# a normal user reaches the clone and its build folder at their own paths, and every folder outside
# the clone keeps its mode, whether the run passes or is interrupted during that pass; no mount is
# left behind and the user's home for the pass is gone. Building and the pass as root are stand-ins;
# the pass as a normal user is the real scripts/test-as-user.sh with a ctest stand-in.
# Skipped (77) without root or where no mount namespace can be had; in a chroot, whose "/" is no
# mount point, the pass makes one as scripts/private-mounts.sh says.
# Usage: ci-run-test.sh <source folder>
set -euo pipefail
if [ "$(id -u)" != 0 ]; then
  echo "needs root: skipped"
  exit 77
fi
# shellcheck source=scripts/private-mounts.sh
source "$1/scripts/private-mounts.sh"
if reason=$(private_mounts_unavailable); then
  echo "no mount namespace can be had here ($reason): skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clone=$work/home/me/src/clone
mkdir -p "$clone/.ci" "$clone/scripts" "$clone/bin" "$clone/build"
chmod 700 "$work/home"
chmod 750 "$work/home/me"
cp "$1/.ci/run" "$clone/.ci/"
cp "$1/scripts/test-as-user.sh" "$1/scripts/private-mounts.sh" "$clone/scripts/"
# The test command as far as the pass as a normal user, which it starts as the real one does.
cat >"$clone/scripts/build-and-test.sh" <<'EOF'
#!/usr/bin/env bash
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/test-as-user.sh" "$root" "$root/build" -j 2
EOF
: >"$clone/CMakeLists.txt"
: >"$clone/build/CTestTestfile.cmake"
# ctest as the user: says who ran it, where, with what home and whether the clone could be read,
# and with what arguments (those first: what it ran says the interrupt may come), then waits for
# the test to let it end. Its list holds a test whose program is not there in the pass (ctest
# lists it without a command), which must be left out.
cat >"$clone/bin/ctest" <<EOF
#!/bin/sh
[ "\$1" = --show-only=json-v1 ] &&
  { echo '{"tests": [{"name": "gone"}, {"name": "kept", "command": ["/bin/true"]}]}'; exit 0; }
test -r "$clone/CMakeLists.txt" && read=yes || read=no
echo "\$*" >"$clone/args"
echo "\$(id -un) \$(pwd) \$HOME \$read" >"$clone/ran"
while [ ! -e "$clone/go" ]; do sleep 0.02; done
EOF
chmod 755 "$clone/.ci/run" "$clone/scripts/"*.sh "$clone/bin/ctest"
: >"$clone/ran"
: >"$clone/args"
chmod 666 "$clone/ran" "$clone/args"

failed=0
fail() {
  echo "FAIL: $case: $*" >&2
  sed 's/^/  | /' "$work/out" >&2
  failed=1
}
modes() {
  local folder=$clone
  while [ "$folder" != / ]; do
    folder=$(dirname "$folder")
    stat -c '%a %u:%g %n' "$folder"
  done
}
before=$(modes)
# Runs .ci/run as CI does (no terminal, no input) in a process group of its own: "pass" lets the
# pass end, "interrupt" ends the run with SIGINT, then SIGTERM, while the user's ctest waits.
for case in pass interrupt; do
  rm -f "$clone/go"
  : >"$clone/ran"
  : >"$clone/args"
  setsid env PATH="$clone/bin:$PATH" CI=true bash "$clone/.ci/run" </dev/null >"$work/out" 2>&1 &
  run=$!
  # A hang's deadline only: three test commands beside 40 busy loops reach the user's ctest in
  # well under it.
  for _ in $(seq 3000); do [ -s "$clone/ran" ] || ! kill -0 "$run" 2>/dev/null && break; sleep 0.1; done
  if [ "$case" = pass ]; then
    : >"$clone/go"
  else
    kill -INT -- -"$run" 2>/dev/null
    kill -TERM -- -"$run" 2>/dev/null
  fi
  for _ in $(seq 300); do kill -0 -- -"$run" 2>/dev/null || break; sleep 0.1; done
  wait "$run" && status=0 || status=$?
  : >"$clone/go"
  read -r who folder home read <"$clone/ran" || fail "the user's ctest did not run"
  [ "${who:-}" = nobody ] && [ "${folder:-}" = "$clone/build" ] && [ "${read:-}" = yes ] ||
    fail "ctest ran as ${who:-nobody?} in ${folder:-?}, reading the clone: ${read:-?}"
  [ -n "${home:-}" ] && [ ! -e "$home" ] || fail "the user's home ${home:-?} was left behind"
  grep -qxF -- '-E ^(gone)$ -j 2' "$clone/args" || fail "ctest ran with: $(cat "$clone/args")"
  [ "$case" = interrupt ] || [ "$status" = 0 ] || fail "the run ended with status $status"
  [ "$(modes)" = "$before" ] || fail "modes outside the clone changed: $(diff <(echo "$before") <(modes) | tr '\n' ' ')"
  if grep -q "$work" /proc/self/mountinfo; then fail "a mount was left behind"; fi
  [ "$(stat -c %u "$clone/build/Testing")" = 0 ] || fail "the build's Testing folder was left to the user"
  [ "$failed" = 1 ] || echo "ok: $case: the user's pass reached the clone; no mode outside it changed"
done
exit "$failed"
