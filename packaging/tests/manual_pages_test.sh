#!/bin/sh
# Every option and command that a program's --help names appears in the
# program's manual page, so that a new option cannot ship undocumented; and
# every program that ships has a page.
set -eu
bin_dir=$1
man_dir=$2
fail=0
complain() { echo "manual_pages_test: $*" >&2; fail=1; }

# The page as a reader sees it, on long lines so that nothing is broken.
page_text() {
    MANWIDTH=2000 LC_ALL=C.UTF-8 man --no-hyphenation --no-justification -l "$man_dir/$1.1.gz" 2>/dev/null
}

# What a --help text names: options (-x, --long), and the words of its
# lists: commands ("  WORD   explanation" under "commands:", or a
# "usage: PROGRAM FILE WORD" line), settings ("  KEY=...") and faults
# ("  KIND@N").
help_words() {
    sed -e 's/\[/ /g' -e 's/\]/ /g' -e 's/|/ /g' -e 's/,/ /g' -e 's/=/ /g' \
        | tr ' ' '\n' | grep -E '^--?[A-Za-z][A-Za-z-]*$' | sort -u
}
command_words() {
    awk '/^commands:/ { inlist = 1; next } /^[^ ]/ { inlist = 0 }
         inlist && /^  [a-z]/ { print $1 }
         /^  [a-z-]+=/ { sub(/=.*/, "", $1); print $1 }
         /^  [a-z]+@/ { sub(/@.*/, "", $1); print $1 }
         /^(usage: +| +)velmora-[a-z]+ FILE [a-z]+/ { for (i = 1; i <= NF; i++) if ($i == "FILE") { print $(i + 1); break } }'
}

for program in velmora-cli velmora-camsim velmora-prf; do
    help=$("$bin_dir/$program" --help 2>&1 || true)
    [ -n "$help" ] || { complain "$program --help printed nothing"; continue; }
    text=$(page_text "$program") || { complain "no manual page for $program"; continue; }
    for word in $(printf '%s\n' "$help" | help_words) $(printf '%s\n' "$help" | command_words); do
        printf '%s\n' "$text" | grep -qE -- "(^|[^A-Za-z-])$word([^A-Za-z-]|\$)" \
            || complain "$program: --help names $word, the manual page does not"
    done
done
for program in velmora instarq; do
    page_text "$program" | grep -q "^NAME" || complain "no manual page for $program"
done
exit $fail
