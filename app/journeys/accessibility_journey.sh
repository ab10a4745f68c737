#!/bin/sh
# Runs the accessibility journey: a simulated Zolk camera on COM1, velmora
# under Xvfb with a D-Bus session and the accessibility bus, and the
# journey script reading and pressing controls through AT-SPI.
set -eu
bin_dir=$1
script_dir=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill $(cat "$work/pids" 2>/dev/null) 2>/dev/null || true; rm -rf "$work"' EXIT

"$bin_dir/velmora-camsim" zolk --line "$work/camera.sock" --count 3 >"$work/camsim.out" 2>&1 &
echo $! >>"$work/pids"
i=0
while [ ! -s "$work/camsim.out" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
device=$(head -n 1 "$work/camsim.out")

cd "$work"
export VELMORA_COM1="$device" LC_ALL=C QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The bus daemons' chatter goes to a log, shown only when the journey fails.
xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- sh -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately & sleep 1
  "$0/velmora" 2>velmora.err & velmora=$!
  /usr/bin/python3 "$1/accessibility_journey.py" 2>&1; status=$?
  kill $velmora 2>/dev/null; exit $status' "$bin_dir" "$script_dir" >journey.log 2>&1 && status=0 || status=$?
grep -v "fd limit\|XDG_RUNTIME_DIR\|dbus-daemon\|SpiRegistry" journey.log || true
[ $status -eq 0 ] || cat velmora.err >&2
exit $status
