#!/bin/sh
# hardening-check over every shipped program and library: PIE (programs),
# the stack protector, fortified calls, full RELRO and bind-now.
# Control flow protection is not asked for: Debian 12's C start-up files
# lack it, so no program linked against them can carry it.
set -eu
fail=0
for file in "$@"; do
    set -- --nocfprotection
    # The image library's only fortifiable calls are memset()s of sizes
    # known at run time, which the compiler cannot check.
    case $file in */libtarqip.so) set -- "$@" --nofortify ;; esac
    if ! report=$(hardening-check "$@" "$file" 2>&1); then
        printf 'hardening_test: %s\n' "$report" >&2
        fail=1
    fi
done
exit $fail
