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
if [ -e "$build_dir/bin/velmora" ]; then
    for plugin in tarqa zolk wemb; do
        [ -f "$prefix/lib/velmora/$plugin.so" ] || fail "plug-in $plugin.so missing"
    done
    [ -x "$prefix/bin/instarq" ] || fail "bin/instarq missing"
fi
if ls "$prefix/lib/velmora" 2>/dev/null | grep -q test; then
    fail "a test plug-in was installed"
fi
echo "installed layout ok"
