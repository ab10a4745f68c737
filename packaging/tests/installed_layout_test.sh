#!/bin/sh
# An install into an empty prefix runs on its own: the programs find the
# libraries and plug-ins, all private in lib/velmora, through their relative
# layout, not the build tree.
set -eu
build_dir=$1
module_lookup=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

fail() { echo "installed_layout_test: $*" >&2; exit 1; }
for program in velmora-cli velmora-camsim velmora-prf; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program missing"
done
[ -x "$prefix/lib/velmora/velmora-desktop" ] || fail "lib/velmora/velmora-desktop missing"
"$prefix/bin/velmora-cli" --help >/dev/null || fail "installed velmora-cli does not start"
if ldd "$prefix/bin/velmora-cli" | grep -q "$build_dir"; then
    fail "installed velmora-cli still loads libraries from the build"
fi
grep -q "^Exec=$prefix/lib/velmora/velmora-desktop$" \
    "$prefix/share/applications/org.velmora.velmora.desktop" \
    || fail "desktop entry does not name the installed launcher"

# Nothing in the public library folder; every shared object in the private
# one, with no search path outside the install.
[ -z "$(find "$prefix/lib" -maxdepth 1 -name '*.so*')" ] || fail "a library in the public lib/"
for object in "$prefix"/lib/velmora/*.so "$prefix"/bin/*; do
    file -b "$object" | grep -q ELF || continue
    runpath=$(readelf -d "$object" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
    case "$runpath" in
        "" | '$ORIGIN' | '$ORIGIN/../lib/velmora') ;;
        *) fail "${object#"$prefix"/} has RUNPATH $runpath" ;;
    esac
done

# Each plug-in the build made is installed (velmora lands before them), and
# a program of the install loads them and the SDK by bare name.
modules=""
for plugin in tarqa:InitCamera zolk:InitCamera wemb:InitCamera; do
    if [ -f "$build_dir/lib/velmora/${plugin%%:*}.so" ]; then
        modules="$modules ${plugin%%:*} ${plugin#*:}"
    fi
done
cp "$module_lookup" "$prefix/bin/module_lookup"
# shellcheck disable=SC2086
env -u VELMORA_MODULE_PATH "$prefix/bin/module_lookup" tarq KxOpenDriver $modules \
    || fail "the installed SDK or plug-ins cannot be loaded by name"
rm "$prefix/bin/module_lookup"
if [ -e "$build_dir/bin/velmora" ]; then
    [ -x "$prefix/bin/velmora" ] || fail "bin/velmora missing"
    [ -x "$prefix/bin/instarq" ] || fail "bin/instarq missing"
fi
if ls "$prefix/lib/velmora" | grep -q test; then
    fail "a test plug-in was installed"
fi
echo "installed layout ok"
