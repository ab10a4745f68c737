#!/bin/zsh -f
# Prints what zsh's completion offers at the end of a command line, one
# "MATCH:word" per line: an interactive zsh on a pseudo-terminal loads the
# completions of FOLDER, takes LINE and a Tab, and reports every match the
# completion functions add.
# usage: zsh_capture.zsh FOLDER LINE
zmodload zsh/zpty
zpty capture zsh -f -i
zpty -w capture "fpath=(${(q)1} \$fpath); PROMPT=''"
zpty -w capture 'autoload -Uz compinit; compinit -u -D'
# The completion ends the shell once it has run.
zpty -w capture 'comppostfuncs=( exit )'
zpty -w capture 'zstyle ":completion:*" list-grouped false; zstyle ":completion:*" insert-tab false'
zpty -w capture 'compadd() { if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return; fi; local -a hits; builtin compadd -A hits "$@"; builtin compadd "$@"; local h; for h in $hits; do print; print -r -- "MATCH:$h"; done }'
zpty -w capture 'bindkey "^M" undefined-key; bindkey "^J" undefined-key; bindkey "^I" complete-word'
zpty -n -w capture "$2"$'\t'
while zpty -r capture line; do print -rn -- "$line"; done | tr '\r' '\n' | grep -a '^MATCH:'
