# Sourced by the scripts beside it, with $display set: a scratch folder with the program's settings
# (the online services pointed at a closed loopback port, audio on ALSA's null device) and data
# folders, and an Xvfb of 1280 x 1024 on $display unless a server already answers there (on a free
# display, which $display then names, when it is "auto" or empty). Both go when the script exits,
# and with them a program the script started as $program_pid.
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

# "auto" (or nothing): Xvfb picks a free display and writes its number. $KP_SCREEN sets the
# screen (default 1280x1024x24). -noreset: a server that resets once its last client leaves (the
# run before) turns a program connecting just then away.
screen=${KP_SCREEN:-1280x1024x24}
if [ -z "${display:-}" ] || [ "$display" = auto ]; then
  Xvfb -displayfd 3 -screen 0 "$screen" -noreset -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
  [ -s "$scratch/display" ] || { echo "Xvfb did not start" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }
  display=":$(head -n1 "$scratch/display")"
else
  number=${display#:}
  number=${number%%.*}
  if [ ! -e "/tmp/.X11-unix/X$number" ]; then
    Xvfb "$display" -screen 0 "$screen" -noreset -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$number" ] && break
      sleep 0.1
    done
    [ -e "/tmp/.X11-unix/X$number" ] || { echo "Xvfb did not start on $display" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }
  fi
fi

mkdir -p "$scratch/config" "$scratch/data" "$scratch/runtime"
chmod 700 "$scratch/runtime"
printf '[Setup]\nServerHost=127.0.0.1\nServerPort=9\nAudioDevice=null\n' >"$scratch/config/KovraPlanetarium.ini"

