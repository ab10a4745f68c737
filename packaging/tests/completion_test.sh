#!/bin/bash
# velmora-cli's bash and zsh completions offer what the tool takes at each
# place of a command line.
set -u
completion=$(cd "$1" && pwd)
# shellcheck source=/dev/null
source "$completion/velmora-cli.bash"
fail=0

# LINE (the cursor at its end) and the words the completion must offer.
expect() {
    local line=$1; shift
    read -ra COMP_WORDS <<<"$line"
    [ "${line% }" != "$line" ] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    _velmora_cli
    local got=" ${COMPREPLY[*]} " want
    for want in "$@"; do
        case $got in *" $want "*) ;; *)
            echo "completion_test: '$line' offers [${COMPREPLY[*]}], not $want" >&2; fail=1 ;;
        esac
    done
}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/sub"
touch "$folder/A.QPX" "$folder/b.qpx" "$folder/notes.txt"

expect "velmora-cli " detect status list get thumbs convert info delete take config firmware --port
expect "velmora-cli -p COM1 g" get
expect "velmora-cli --camera " tarq zolk wemb auto
expect "velmora-cli -p " auto COM1 COM2 COM3 COM4 sim:
expect "velmora-cli -c wemb -p COM2 get all -f " bmp bmp26 png jpg qpx dng
expect "velmora-cli get all -f bmp,p" bmp,png
expect "velmora-cli get all --rotate " 0 1 2 3 auto
expect "velmora-cli get --" --output --format --thumbs --skip-existing --new --delete --hook --progress --quality
expect "velmora-cli get all --progress " auto json
expect "velmora-cli delete " all memory card
expect "velmora-cli config fl" flash=
expect "velmora-cli convert $folder/" "$folder/A.QPX" "$folder/b.qpx" "$folder/sub"
expect "velmora-cli firmware --" --yes

# Things that must not be offered.
read -ra COMP_WORDS <<<"velmora-cli convert $folder/n"
COMP_CWORD=2
_velmora_cli
[ ${#COMPREPLY[@]} -eq 0 ] || { echo "completion_test: convert offers ${COMPREPLY[*]}" >&2; fail=1; }
read -ra COMP_WORDS <<<"velmora-cli thumbs --th"
COMP_CWORD=2
_velmora_cli
[ ${#COMPREPLY[@]} -eq 0 ] || { echo "completion_test: thumbs offers ${COMPREPLY[*]}" >&2; fail=1; }

# zsh, through a real interactive shell on a pseudo-terminal.
capture=$(cd "$(dirname "$0")" && pwd)/zsh_capture.zsh
expect_zsh() {
    local line=$1 got want; shift
    got=" $(cd "$folder" && timeout 20 zsh -f "$capture" "$completion" "$line" | sed 's/^MATCH://' | tr '\n' ' ') "
    for want in "$@"; do
        case $want in
            !*) case $got in *" ${want#!} "*)
                    echo "completion_test: zsh '$line' offers ${want#!}" >&2; fail=1 ;; esac ;;
            *) case $got in *" $want "*) ;; *)
                    echo "completion_test: zsh '$line' offers [$got], not $want" >&2; fail=1 ;; esac ;;
        esac
    done
}
expect_zsh "velmora-cli " detect status list get thumbs convert info delete take config firmware
expect_zsh "velmora-cli --camera " tarq zolk wemb auto
expect_zsh "velmora-cli -p " auto COM1 COM2 COM3 COM4 sim:
expect_zsh "velmora-cli get all -f bmp," bmp26 png jpg qpx dng
expect_zsh "velmora-cli get all --" --output --format --thumbs --rotate --new --delete --hook --progress
expect_zsh "velmora-cli thumbs all --" --output --new '!--thumbs' '!--delete'
expect_zsh "velmora-cli delete " all memory card
expect_zsh "velmora-cli config " clock flash self-timer
expect_zsh "velmora-cli convert " A.QPX b.qpx sub '!notes.txt'
exit $fail
