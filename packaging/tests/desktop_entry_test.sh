#!/bin/sh
# The installed desktop entry, AppStream data and icons pass the desktop's
# validators without a warning, and agree with each other.
set -eu
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

fail() { echo "desktop_entry_test: $*" >&2; exit 1; }
id=org.velmora.velmora
entry="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"

# desktop-file-validate prints hints and warnings but exits 0 on them.
out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop entry invalid: $out"
[ -z "$out" ] || fail "desktop entry: $out"
grep -q '^Keywords=..*;$' "$entry" || fail "desktop entry has no Keywords"
grep -q '^Keywords\[ja\]=' "$entry" || fail "desktop entry has no Japanese Keywords"

out=$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1) \
    || fail "metainfo invalid: $out"
case "$out" in
    *"[EWIP]: "* | *"E: "* | *"W: "* | *"I: "* | *"P: "*) fail "metainfo: $out" ;;
esac
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
    || fail "metainfo does not launch $id.desktop"
for lang in summary 'summary xml:lang="ja"' 'p xml:lang="ja"'; do
    grep -q "<$lang>" "$metainfo" || fail "metainfo lacks <$lang>"
done
# Every screenshot is one of the documentation's pictures.
for image in $(sed -n 's|.*<image>.*/\([^/<]*\)</image>.*|\1|p' "$metainfo"); do
    [ -f "$prefix/share/doc/velmora/images/$image" ] || fail "screenshot $image is not in docs/images"
done

# The icon the entry names: PNG files of their size, and a scalable SVG that
# draws the same pels.
icon=$(sed -n 's/^Icon=//p' "$entry")
svg="$prefix/share/icons/hicolor/scalable/apps/$icon.svg"
rendered="$prefix/rendered.png"
rsvg-convert -w 96 -h 96 "$svg" -o "$rendered" || fail "no scalable icon $icon.svg"
differing=$(compare -metric AE "$rendered" "$prefix/share/icons/hicolor/96x96/apps/$icon.png" null: 2>&1) || true
[ "$differing" = 0 ] || fail "the SVG icon differs from the 96-pel PNG in $differing pels"
for size in 16 32 48 64 96 128 192 256; do
    png="$prefix/share/icons/hicolor/${size}x$size/apps/$icon.png"
    [ "$(identify -format '%m %wx%h' "$png")" = "PNG ${size}x$size" ] \
        || fail "icon ${size}x$size missing or not a $size-pel PNG"
done
echo "desktop entry ok"
