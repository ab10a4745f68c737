#!/bin/sh
# Runs the accessibility journey: the camera selection page and Start read
# and pressed through AT-SPI, on the desktop the other journeys use.
# Usage: accessibility_journey.sh BIN_DIR
set -eu
exec sh "$(dirname "$0")/desktop_journey.sh" "$1" accessibility_journey.py C
