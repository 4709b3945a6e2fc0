# A mount namespace whose mounts show nowhere else, for the scripts that mount over a folder for a
# while (the tests as a normal user, the tests without /proc). Sourced, not run.
#
# Mounts are made private where they begin, and a chroot's "/" begins outside the chroot, in a
# larger mount: unshare's "--propagation private" fails there ("cannot change root filesystem
# propagation"), and a mount made on that "/" would show in every namespace that shares its mount.
# There the namespace gets a root mount of its own instead: once its /proc (a mount of the chroot's
# own) is private, a copy of "/" mounted over it is a root mount that shows nowhere else, and the
# command runs chrooted into it, at the same paths and in the same folder.

# Says why no such namespace can be had here (and fails), or nothing (and succeeds).
private_mounts_unavailable() {
  local error
  unshare --mount --propagation private true 2>/dev/null && return 1
  if ! error=$(unshare --mount --propagation unchanged true 2>&1); then
    echo "${error:-unshare --mount failed}"
    return 0
  fi
  if ! mountpoint -q /proc; then
    echo "/ is not a mount point here (a chroot), and neither is /proc, whose copy of / would stand for it"
    return 0
  fi
  return 1
}

# Runs the command (program and arguments) in such a namespace, in place of the calling script.
exec_with_private_mounts() {
  if unshare --mount --propagation private true 2>/dev/null; then
    exec unshare --mount --propagation private -- "$@"
  fi
  exec unshare --mount --propagation unchanged -- bash -c '
    mount --make-private /proc && mount --rbind / /proc && mount --make-rprivate /proc &&
      exec chroot /proc env -C "$PWD" "$@"' bash "$@"
}
