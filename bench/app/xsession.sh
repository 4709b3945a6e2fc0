# Sourced by the scripts beside it, with $display set: a scratch folder with the program's settings
# (the online services pointed at a closed loopback port, audio on ALSA's null device) and data
# folders, and an Xvfb of 1280 x 1024 on $display unless a server already answers there. Both go
# when the script exits, and with them a program the script started as $program_pid.
scratch=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  set +e
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

number=${display#:}
number=${number%%.*}
if [ ! -e "/tmp/.X11-unix/X$number" ]; then
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$number" ] && break
    sleep 0.1
  done
  [ -e "/tmp/.X11-unix/X$number" ] || { echo "Xvfb did not start on $display" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }
fi

mkdir -p "$scratch/config" "$scratch/data" "$scratch/runtime"
chmod 700 "$scratch/runtime"
printf '[Setup]\nServerHost=127.0.0.1\nServerPort=9\nAudioDevice=null\n' >"$scratch/config/KovraPlanetarium.ini"

