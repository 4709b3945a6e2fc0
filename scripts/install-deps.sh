#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need; skips what is there.
# When everything is installed it makes no apt call at all.
set -euo pipefail

packages=(
  # build; pkg-config: Qt's CMake package looks up xkbcommon through it
  build-essential cmake ccache pkg-config python3
  qt6-base-dev libgl-dev libx11-dev libasound2-dev libmpg123-dev qtkeychain-qt6-dev
  # the program: the decoder library it loads by name, the secret store's back end, fonts; the
  # toolkit's own translations (its print dialog in the program's language)
  libmpg123-0 libsecret-1-0 fonts-wine fonts-liberation2 qt6-translations-l10n
  # data generators (the music file, the time-zone table)
  lame tzdata
  # tests and benchmarks; the keychain test runs a private D-Bus session and keyring; the
  # program's end-to-end runs and bench/idle_cpu.sh use Xvfb (the end-to-end run clicks with
  # xdotool and compares screens taken with xwd)
  googletest libgtest-dev libgmock-dev libbenchmark-dev dbus-daemon gnome-keyring xvfb locales xdotool x11-apps
  # the scaled paint tests set the screen's resolution with xrdb
  x11-xserver-utils
  # the printing tests render a printed PDF back to pixels
  poppler-utils
  # the print dialog's tests mount a small file system that stops answering
  fuse3 libfuse3-dev
)

# One query for all; a package dpkg does not know at all is simply not listed.
declare -A installed=()
while read -r name status; do
  if [ "$status" = installed ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  if [ -z "${installed[$p]:-}" ]; then missing+=("$p"); fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
# Nothing may stop for a question. sudo drops the caller's environment, so the setting goes on apt's
# own command line; a changed configuration file keeps the machine's version.
apt_get=($SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o Dpkg::Options::=--force-confdef
  -o Dpkg::Options::=--force-confold)

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${apt_get[@]}" update -qq
  "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests check that numbers stay in the C locale under a German one.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  $SUDO locale-gen >/dev/null
fi
