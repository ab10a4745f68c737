#!/bin/sh
# An install into an empty prefix runs on its own: the programs find the
# libraries and plug-ins through their relative layout, not the build tree.
set -eu
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

fail() { echo "installed_layout_test: $*" >&2; exit 1; }
for program in velmora-cli velmora-camsim velmora-prf velmora-desktop; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program missing"
done
"$prefix/bin/velmora-cli" --help >/dev/null || fail "installed velmora-cli does not start"
if ldd "$prefix/bin/velmora-cli" | grep -q "$build_dir"; then
    fail "installed velmora-cli still loads libraries from the build"
fi
grep -q "^Exec=$prefix/bin/velmora-desktop$" "$prefix/share/applications/velmora.desktop" \
    || fail "desktop entry does not name the installed launcher"
# The desktop entry's icon in the hicolor sizes, PNG files of their size.
for size in 16 32 48; do
    icon="$prefix/share/icons/hicolor/${size}x$size/apps/velmora.png"
    [ "$(identify -format '%m %wx%h' "$icon")" = "PNG ${size}x$size" ] \
        || fail "icon ${size}x$size missing or not a $size-pel PNG"
done
# Each plug-in the build made is installed (velmora lands before them).
for plugin in tarqa zolk wemb; do
    if [ -f "$build_dir/lib/velmora/$plugin.so" ]; then
        [ -f "$prefix/lib/velmora/$plugin.so" ] || fail "plug-in $plugin.so missing"
    fi
done
if [ -e "$build_dir/bin/velmora" ]; then
    [ -x "$prefix/bin/velmora" ] || fail "bin/velmora missing"
    [ -x "$prefix/bin/instarq" ] || fail "bin/instarq missing"
fi
if ls "$prefix/lib/velmora" 2>/dev/null | grep -q test; then
    fail "a test plug-in was installed"
fi
echo "installed layout ok"
