#!/bin/sh
# Takes the user guide's screenshots from a real X screen (Xvfb): velmora
# in a fresh working directory, each window cropped to its frame.
# Usage: screenshots.sh BIN_DIR OUTPUT_DIR (docs/images for the guide;
# look at each picture before committing it)
set -eu
bin_dir=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export LC_ALL=C QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  "$0/velmora" 2>velmora.err & velmora=$!
  i=0
  while ! xdotool search --onlyvisible --name "^Velmora$" >/dev/null 2>&1 && [ $i -lt 100 ]; do
    sleep 0.1; i=$((i + 1))
  done
  sleep 1
  window=$(xdotool search --onlyvisible --name "^Velmora$" | head -n 1)
  geometry=$(xwininfo -id "$window" | awk "/Absolute upper-left X/{x=\$4} /Absolute upper-left Y/{y=\$4}
    /Width/{w=\$2} /Height/{h=\$2} END{print w \"x\" h \"+\" x \"+\" y}")
  shoot() { import -window root -crop "$geometry" +repage -strip "$1"; }
  shoot "$1/camera-page.png"
  # The Options tab, as a person clicks it.
  xdotool mousemove --window "$window" 228 21 click 1; sleep 1
  shoot "$1/options-page.png"
  kill $velmora' "$bin_dir" "$out"
