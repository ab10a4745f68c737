#!/bin/sh
# Runs accessibility_test.py PROGRAM with the accessibility bus of this
# D-Bus session (start it as: dbus-run-session -- accessibility_test.sh ...).
here=$(dirname "$0")
/usr/libexec/at-spi-bus-launcher --launch-immediately &
bus=$!
sleep 1
/usr/bin/python3 "$here/accessibility_test.py" "$@"
status=$?
kill $bus 2>/dev/null
exit $status
