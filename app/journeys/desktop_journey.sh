#!/bin/sh
# Runs a desktop journey: a simulated Zolk camera on COM1, velmora in a
# fresh working directory on Xvfb under a real window manager (openbox),
# with a D-Bus session and the accessibility bus, and the journey script
# acting as the user.
# Usage: desktop_journey.sh BIN_DIR SCRIPT LOCALE [SCREENSHOT_DIR]
#   SCRIPT: keyboard_journey.py (xdotool key presses only) or
#           assistive_journey.py (AT-SPI only); LOCALE: C or ja_JP.UTF-8.
set -eu
bin_dir=$(cd "$1" && pwd)
script_dir=$(cd "$(dirname "$0")" && pwd)
script=$2
locale=$3
shots=${4:-}
[ -n "$shots" ] && shots=$(mkdir -p "$shots" && cd "$shots" && pwd)
work=$(mktemp -d)
trap 'kill $(cat "$work/pids" 2>/dev/null) 2>/dev/null || true; rm -rf "$work"' EXIT

"$bin_dir/velmora-camsim" zolk --line "$work/camera.sock" --count 3 >"$work/camsim.out" 2>&1 &
echo $! >>"$work/pids"
i=0
while [ ! -s "$work/camsim.out" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
device=$(head -n 1 "$work/camsim.out")

cd "$work"
export VELMORA_COM1="$device" LC_ALL="$locale" QT_QPA_PLATFORM=xcb \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 JOURNEY_SHOTS="$shots" JOURNEY_WORK="$work"
xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- sh -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately & sleep 1
  openbox >openbox.log 2>&1 & sleep 1
  "$0/velmora" 2>velmora.err & echo $! >velmora.pid
  /usr/bin/python3 "$1/$2" 2>&1; status=$?
  kill $(cat velmora.pid) 2>/dev/null; exit $status' "$bin_dir" "$script_dir" "$script" \
  >journey.log 2>&1 && status=0 || status=$?
grep -v "fd limit\|XDG_RUNTIME_DIR\|dbus-daemon\|SpiRegistry" journey.log || true
[ $status -eq 0 ] || cat velmora.err >&2
exit $status
