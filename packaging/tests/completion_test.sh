#!/bin/bash
# velmora-cli's bash completion offers what the tool takes at each place of
# a command line; the zsh one at least parses.
set -u
completion=$1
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

expect "velmora-cli " status list get thumbs convert info delete take config firmware --port
expect "velmora-cli -p COM1 g" get
expect "velmora-cli --camera " tarq zolk wemb auto
expect "velmora-cli -p " COM1 COM2 COM3 COM4 sim:
expect "velmora-cli -c wemb -p COM2 get all -f " bmp bmp26 png qpx
expect "velmora-cli get all -f bmp,p" bmp,png
expect "velmora-cli get all --rotate " 0 1 2 3 auto
expect "velmora-cli get --" --output --format --thumbs --skip-existing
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

zsh -n "$completion/_velmora-cli" || { echo "completion_test: _velmora-cli does not parse" >&2; fail=1; }
exit $fail
